// The feed's readers on their own: version order, strict Base64 and keys, signatures over the exact
// bytes, the manifest's strictness and caps, and the configuration's rule that every feed has a key.

#include "feed_keys.h"
#include "framework/updater/feed_manifest.h"
#include "framework/updater/semver.h"
#include "framework/updater/updater_config.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace framework::updater {
namespace {

TEST(FeedVersions, order_by_semantic_versioning_precedence) {
    const struct {
        const char* newer;
        const char* older;
    } cases[] = {
        {"1.4.0", "1.4.0-beta"},
        {"1.4.0-beta", "1.3.9"},
        {"1.10.0", "1.9.3"},
        {"0.2.2", "0.2.1"},
        {"1.0.0-beta.11", "1.0.0-beta.2"},
        {"1.0.0-beta", "1.0.0-alpha.1"},
        {"1.0.0-alpha.1", "1.0.0-alpha"},
        {"2.0.0", "1.99.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newer) + " > " + c.older);
        const auto newer = parse_semver(c.newer);
        const auto older = parse_semver(c.older);
        // Stops the test if either side does not parse, since the comparisons below read through
        // both optionals.
        ASSERT_TRUE(newer && older);
        // Compared in both directions, so an ordering that answers "greater" whatever the order of
        // its arguments is caught.
        EXPECT_EQ(compare_semver(*newer, *older), std::strong_ordering::greater);
        EXPECT_EQ(compare_semver(*older, *newer), std::strong_ordering::less);
    }
    // Build metadata after the plus sign takes no part in precedence, so a rebuild of the running
    // version is not taken for a newer one.
    EXPECT_EQ(compare_semver(*parse_semver("0.2.1"), *parse_semver("0.2.1+build.7")), std::strong_ordering::equal);
    // Parsing is strict: exactly three numbers, no leading zero, no "v", and no empty part in a
    // pre-release. The last one has 20 digits and does not fit in 64 bits; it must be refused, not
    // cut down to some other version.
    for (const char* bad :
         {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b", "v1.2.3", "99999999999999999999.0.0"})
        EXPECT_FALSE(parse_semver(bad)) << bad;
}

TEST(FeedSignature, verifies_the_exact_bytes_with_the_configured_key_only) {
    const testing::FeedKey key;
    const testing::FeedKey other;
    const std::string manifest = R"({"version":"9.9.9"})";
    const std::string signature = key.sign(manifest);
    EXPECT_TRUE(verify_manifest(manifest, signature, key.public_key()));
    // The signature text already ends with the newline that `sign` adds. Only white space outside
    // the Base64 is forgiven; the manifest's own bytes get no such leave.
    EXPECT_TRUE(verify_manifest(manifest, "  " + signature + "\r\n", key.public_key())) << "white space around";
    // Whether the signature is for other bytes, by another key, cut, empty or not Base64 at all,
    // the answer is the same message and kind.
    const struct {
        const char* name;
        std::string manifest;
        std::string signature;
        std::string key;
    } refused[] = {
        {"a changed byte", R"({"version":"9.9.8"})", signature, key.public_key()},
        {"re-indented", "{ \"version\": \"9.9.9\" }", signature, key.public_key()},
        {"another key", manifest, signature, other.public_key()},
        {"a cut signature", manifest, signature.substr(0, 40), key.public_key()},
        {"no base64", manifest, "not a signature!", key.public_key()},
        {"empty", manifest, "", key.public_key()},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto verified = verify_manifest(r.manifest, r.signature, r.key);
        ASSERT_FALSE(verified);
        EXPECT_EQ(verified.error().message, SIGNATURE_MISMATCH);
        EXPECT_EQ(verified.error().kind, UpdateErrorKind::NotSigned);
    }
    // Four ways for a key not to be 32 bytes: "AAAA" decodes to 3, a real key without its first
    // character has 43 characters and is no longer whole Base64, "%%%%" is not Base64, and 33
    // bytes encode to 44 characters just as 32 do. The last shows that the decoded length must be
    // checked and not the text's.
    for (const std::string& bad_key :
         {std::string("AAAA"), key.public_key().substr(1), std::string("%%%%"), encode_base64(std::string(33, 'x'))}) {
        const auto verified = verify_manifest(manifest, signature, bad_key);
        ASSERT_FALSE(verified);
        EXPECT_TRUE(verified.error().message.starts_with("publicKey: ")) << verified.error();
        EXPECT_TRUE(verified.error().message.ends_with(": expected 32 bytes of base64")) << verified.error();
        // A bad key is a fault of the configuration and not of the feed, so its kind differs from
        // that of a signature that does not match.
        EXPECT_EQ(verified.error().kind, UpdateErrorKind::Unconfigured);
    }
}

// The README says how a release is signed: its commands, run as written in a folder holding a
// manifest, make the key and the signature file the updater accepts.
TEST(FeedSignature, the_readme_recipe_signs_a_manifest_the_updater_accepts) {
    // TOLVEX_TEST_SOURCE_DIR must be set to the folder that holds the README.
    std::ifstream readme(std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "README.md");
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    // The opening fence and the first command are searched for together, so other shell blocks in
    // the README are passed over. Rewording that first command in the README makes this search
    // fail.
    const auto from = text.find("```sh\nopenssl genpkey -algorithm ed25519");
    ASSERT_NE(from, std::string::npos) << "the README's signing recipe";
    // The first newline after `from` ends the fence line, so the recipe starts right behind it, at
    // the openssl command, and runs up to the closing fence.
    const auto begin = text.find('\n', from) + 1;
    const std::string recipe = text.substr(begin, text.find("```", begin) - begin);

    const tolvex::testing::TempFolder folder("tolvex-sign");
    const std::string manifest = R"({"version":"9.9.9","platforms":{}})"
                                 "\n";
    tolvex::testing::write_file(folder / "latest.json", manifest);
    tolvex::testing::write_file(folder / "recipe.sh", recipe);
    // The recipe must print the public key and nothing else on standard output, which is caught in
    // a file; what it writes to standard error is dropped. It runs inside the folder, so it finds
    // latest.json by its bare name and leaves latest.json.sig next to it.
    const std::string run = "cd '" + folder.path().string() + "' && sh recipe.sh > public-key.txt 2>/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0) << recipe;
    std::string public_key = tolvex::testing::read_file(folder / "public-key.txt");
    // The file ends with the line break the shell command printed, which is not part of the key.
    while (!public_key.empty() && (public_key.back() == '\n' || public_key.back() == '\r'))
        public_key.pop_back();
    const std::string signature = tolvex::testing::read_file(folder / "latest.json.sig");
    EXPECT_TRUE(verify_manifest(manifest, signature, public_key)) << public_key << " / " << signature;
    // One space added at the end is enough to break the match, so the recipe signs the whole file,
    // including its last newline.
    EXPECT_FALSE(verify_manifest(manifest + " ", signature, public_key));
}

TEST(FeedSignature, base64_has_one_spelling_and_hashes_compare_without_case) {
    EXPECT_EQ(decode_base64("aGk="), "hi");
    EXPECT_EQ(encode_base64("hi"), "aGk=");
    // Missing padding, padding in the middle, two texts run together and a space inside are all
    // refused. "aGl=" is the subtle one: it differs from "aGk=" only in bits that the padding
    // discards, so a lenient decoder would read "hi" from both and one signature could be spelled
    // in several ways.
    for (const char* bad : {"aGk", "aGl=", "a=Gk", "aGk=aGk=", "aG k"})
        EXPECT_FALSE(decode_base64(bad)) << bad;
    const std::string hash = sha256_hex("abc");
    EXPECT_EQ(hash, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string upper = hash;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(same_hash(upper, hash));
    // A hash that lacks its first character does not count as equal to the full one.
    EXPECT_FALSE(same_hash(hash.substr(1), hash));
}

TEST(FeedManifest, reads_every_field_strictly_and_under_caps) {
    // Besides the plain fields this holds three lenient cases: `notes` given as null reads as no
    // notes, the unknown member "package" is ignored, and the hashes are taken as text without
    // checking their length.
    const auto manifest = read_feed_manifest(R"({
        "id": "app.tolvex.player", "version": "0.2.2", "notes": null,
        "localizedNotes": {"pt-BR": {"url": "notes/pt-BR.txt", "sha256": "AB"}},
        "platforms": {"linux-x86_64": {"url": "tolvex.tar.gz", "sha256": "cd", "size": 12,
            "deltas": [{"from": "0.2.1", "base": "b", "url": "p", "sha256": "s", "size": 3, "result": "r"}]}},
        "package": {"url": "x"}})");
    ASSERT_TRUE(manifest) << manifest.error();
    EXPECT_EQ(manifest->version, "0.2.2");
    EXPECT_FALSE(manifest->notes);
    const FeedAsset& asset = manifest->platforms.at("linux-x86_64");
    EXPECT_EQ(asset.size, 12u);
    ASSERT_EQ(asset.deltas.size(), 1u);
    EXPECT_EQ(asset.deltas[0].from, "0.2.1");
    EXPECT_EQ(manifest->localized_notes.at("pt-BR").url, "notes/pt-BR.txt");

    std::string many_platforms = R"({"version":"1.0.0","platforms":{)";
    // The loop runs to the cap inclusive, from p0 to p64, which makes 65 platforms: one more than
    // the 64 that the error names.
    for (int i = 0; i <= static_cast<int>(MAX_FEED_ENTRIES); ++i)
        many_platforms += (i ? "," : "") + std::string("\"p") + std::to_string(i) + R"(":{"url":"u"})";
    many_platforms += "}}";
    // The messages name the field at fault, with its path where it is nested, as in
    // `platforms.k.size`. In the case over the cap the notes alone are as long as the cap, so the
    // text around them takes it over.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } refused[] = {
        {"duplicate keys", R"({"version":"1.0.0","version":"2.0.0"})", "duplicate field `version`"},
        {"no version", R"({"notes":"x"})", "missing field `version`"},
        {"not semver", R"({"version":"latest"})", "version: not a semantic version"},
        {"a negative size", R"({"version":"1.0.0","platforms":{"k":{"url":"u","size":-1}}})", "platforms.k.size"},
        {"a patch without result",
         R"({"version":"1.0.0","platforms":{"k":{"url":"u","deltas":[{"from":"a","base":"b","url":"c","sha256":"d","size":1}]}}})",
         "missing field `result`"},
        {"too many platforms", many_platforms, "more than 64 entries"},
        {"over the cap", R"({"version":"1.0.0","notes":")" + std::string(MAX_MANIFEST_BYTES, 'x') + "\"}",
         "larger than"},
        {"cut short", R"({"version":"1.0.0","platf)", "the manifest: "},
        {"not an object", "[]", "expected a map"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto read = read_feed_manifest(r.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().message.find(r.error), std::string::npos) << read.error();
        EXPECT_EQ(read.error().kind, UpdateErrorKind::BadFeed);
    }
}

// A configuration names its feed either by a full address or by a GitHub repository, exactly one
// of the two, and always with a key.
TEST(UpdaterConfiguration, every_feed_form_needs_a_key_and_one_address) {
    const testing::FeedKey key;
    const std::string k = key.public_key();
    const auto url = read_updater_config(R"({"url":"https://example.org/latest.json","publicKey":")" + k + "\"}");
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->feed_address, "https://example.org/latest.json");
    // The owner/name form is expanded to the address of latest.json in the repository's latest
    // release, so the release has to carry the manifest under that name.
    const auto github = read_updater_config(R"({"github":"tolvex/tolvex","publicKey":")" + k + "\"}");
    ASSERT_TRUE(github) << github.error();
    EXPECT_EQ(github->feed_address, "https://github.com/tolvex/tolvex/releases/latest/download/latest.json");
    EXPECT_TRUE(
        read_updater_config(R"({"url":"http://127.0.0.1:1/latest.json","allowHttp":true,"publicKey":")" + k + "\"}"));
    // Giving neither address form or both at once gets the same message. `allowHttp` lets in http:
    // and nothing more, so a file: address is refused even with it, and an http: address is
    // refused without it.
    const struct {
        std::string text;
        const char* error;
    } refused[] = {
        {R"({"github":"tolvex/tolvex"})", "publicKey: missing"},
        {R"({"url":"https://example.org/latest.json"})", "publicKey: missing"},
        {R"({"url":"https://example.org/latest.json","publicKey":"AAAA"})", "expected 32 bytes of base64"},
        {R"({"publicKey":")" + k + "\"}", "set one of github and url"},
        {R"({"url":"https://a/l.json","github":"a/b","publicKey":")" + k + "\"}", "set one of github and url"},
        {R"({"url":"http://example.org/latest.json","publicKey":")" + k + "\"}", "not an https address"},
        {R"({"url":"file:///etc/passwd","allowHttp":true,"publicKey":")" + k + "\"}", "not an https address"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        const auto read = read_updater_config(r.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().message.find(r.error), std::string::npos) << read.error();
        EXPECT_EQ(read.error().kind, UpdateErrorKind::Unconfigured);
    }
    // Reads the configuration built into the program, so a bad address or key there fails this
    // test before it reaches a user.
    EXPECT_TRUE(read_updater_config(embedded_updater_config())) << "the compiled-in configuration reads";
}

}  // namespace
}  // namespace framework::updater
