// The whole feed check against a loopback feed: the manifest and its signature fetched beside it,
// verified before reading, compared with the running version, this platform's asset and the notes of
// the check's locale checked by their hash. Keys are made in the test.

#include "framework/updater/feed_check.h"

#include "engine_test.h"
#include "feed_keys.h"
#include "framework/log/log.h"
#include "framework/net/http_client.h"
#include "framework/reactive/reactive.h"
#include "framework/tasks/tasks.h"
#include "framework/updater/checked_download.h"
#include "framework/updater/updater.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

namespace framework::updater {
namespace {

using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

// `extra` is spliced in after the platforms object, so it must begin with a comma and hold whole
// JSON members, such as `,"pad":"x"`. The hash "00" and the size 1 match no real archive; a check
// can succeed with them since it reports the asset without downloading it.
std::string release_manifest(const std::string& version, const std::string& extra = "") {
    return R"({"id":"app.tolvex.player","version":")" + version +
           R"(","notes":"Fixes.","platforms":{"linux-x86_64":{"url":"tolvex-)" + version +
           R"(.tar.gz","sha256":"00","size":1}})" + extra + "}";
}

// A feed server, the client that asks it and the key that signs for it, with the runtime and
// executor that the check's coroutine runs on. A test scripts the server's answers, usually
// through `publish`, then calls `run` and looks at what the check returned.
class FeedCheckPeer : public ::testing::Test {
protected:
    // Serves `manifest` with its signature (or the given signature text; none: no signature file).
    void publish(const std::string& manifest, std::optional<std::string> signature = std::nullopt,
                 bool signed_file = true) {
        // Both answers are scripted together so that the signature fits the manifest unless a test
        // passes another. With no signature given, the exact text served is signed, even when that
        // text is a malformed manifest.
        server.script("/feed/latest.json", ScriptedAnswer{200, {}, manifest});
        server.script("/feed/latest.json.sig", signed_file
                                                   ? ScriptedAnswer{200, {}, signature.value_or(key.sign(manifest))}
                                                   : ScriptedAnswer{404, {}, "not found"});
    }
    // Takes its public key from the same `key` that `publish` signs with, so by default the check
    // trusts what the fixture serves. The server's address is only known at run time, hence a
    // function and not a constant.
    UpdaterConfig config() { return {server.address("/feed/latest.json"), key.public_key(), true}; }

    // Runs one whole check and waits for it, so tests can read as plain sequential code. The
    // defaults are a running version of 0.2.1 and a locale for which no test here publishes notes.
    std::expected<framework::updater::FeedCheck, UpdateError> run(std::string running = "0.2.1",
                                                                  std::string locale = "en-US") {
        // Two layers: the optional is empty until the task has finished, while the expected inside
        // it tells whether the check succeeded.
        std::optional<std::expected<framework::updater::FeedCheck, UpdateError>> result;
        tasks::spawn_local([&, running, locale]() -> tasks::Task<> {
            auto check = check_feed(config(), running, locale, &client);
            result = co_await std::move(check);
        });
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // cannot stand in a function that returns one. After a timeout the "no answer" failure
        // below goes back to the caller in place of a result.
        EXPECT_TRUE(spin_until([&] { return result.has_value(); }));
        return result.value_or(update_failure(UpdateErrorKind::System, "no answer"));
    }

    // The order of these members matters: the executor is built on the clock, and members are
    // destroyed in reverse, so the clock outlives the executor that refers to it.
    reactive::Runtime runtime;
    tasks::RealClock clock;
    tasks::Executor executor{clock};
    LoopbackServer server;
    net::HttpClient client;
    testing::FeedKey key;
};

TEST_F(FeedCheckPeer, a_signed_newer_release_is_offered_with_its_asset) {
    publish(release_manifest("9.9.9"));
    const auto checked = run();
    ASSERT_TRUE(checked) << checked.error();
    ASSERT_TRUE(checked->update);
    EXPECT_EQ(checked->update->version, "9.9.9");
    EXPECT_EQ(checked->update->notes, "Fixes.");
    // The manifest gives the bare name "tolvex-9.9.9.tar.gz", which is resolved against the
    // manifest's own address and so lands beside it under /feed/.
    EXPECT_EQ(checked->update->asset_address, server.address("/feed/tolvex-9.9.9.tar.gz"));
}

// Nothing to offer is a successful check with an empty `update`, not an error. Against the running
// 0.2.1 the three versions are older, equal, and a pre-release of the same number, which semantic
// versioning puts before it.
TEST_F(FeedCheckPeer, an_older_or_equal_release_offers_nothing) {
    for (const char* version : {"0.2.0", "0.2.1", "0.2.1-rc.1"}) {
        SCOPED_TRACE(version);
        publish(release_manifest(version));
        const auto checked = run();
        ASSERT_TRUE(checked) << checked.error();
        EXPECT_FALSE(checked->update);
    }
}

TEST_F(FeedCheckPeer, what_is_not_exactly_signed_by_the_key_is_refused) {
    const std::string manifest = release_manifest("9.9.9");
    const testing::FeedKey other;
    // The signature is always made over the 9.9.9 manifest where one is given, so what varies is
    // the text served, the key or the signature's length. The re-indented text is the same JSON
    // with one more space, which shows that bytes are signed and not meaning. The last case passes
    // no signature, so `publish` signs it properly and the refusal has to come from the reader.
    const struct {
        const char* name;
        std::string served;
        std::optional<std::string> signature;
        bool signed_file;
        const char* error;
    } cases[] = {
        {"a changed byte", release_manifest("9.9.8"), key.sign(manifest), true, "the signature does not match"},
        {"re-indented", "{ " + manifest.substr(1), key.sign(manifest), true, "the signature does not match"},
        {"another key", manifest, other.sign(manifest), true, "the signature does not match"},
        {"a cut signature", manifest, key.sign(manifest).substr(0, 50), true, "the signature does not match"},
        {"no signature file", manifest, std::nullopt, false, "the manifest is not signed"},
        {"duplicate keys, signed", R"({"version":"9.9.9","version":"9.9.9"})", std::nullopt, true,
         "duplicate field `version`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.served, c.signature, c.signed_file);
        const auto checked = run();
        ASSERT_FALSE(checked);
        EXPECT_NE(checked.error().message.find(c.error), std::string::npos) << checked.error();
    }
}

TEST_F(FeedCheckPeer, a_manifest_over_the_cap_or_cut_short_is_refused_before_it_is_read) {
    // The padding alone is as long as the cap, so with the other fields around it the manifest is
    // certain to be over. It is published with a valid signature, which leaves its size as the
    // reason for the refusal.
    const std::string huge = release_manifest("9.9.9", R"(,"pad":")" + std::string(MAX_MANIFEST_BYTES, ' ') + "\"");
    publish(huge);
    auto checked = run();
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().message.find("larger than"), std::string::npos) << checked.error();

    const std::string manifest = release_manifest("9.9.9");
    // The server declares the full length but sends 20 bytes, as when a connection drops halfway.
    server.script("/feed/latest.json",
                  ScriptedAnswer{.body = manifest.substr(0, 20), .declared_length = manifest.size()});
    checked = run();
    ASSERT_FALSE(checked);
}

TEST_F(FeedCheckPeer, notes_of_the_locale_must_match_their_hash) {
    const std::string notes = "Novidades.";
    server.script("/feed/notes/pt-BR.txt", ScriptedAnswer{200, {}, notes});
    std::string hash = sha256_hex(notes);
    // `toupper` is undefined for negative values other than EOF, and plain `char` may be signed,
    // so the character goes through `unsigned char` first.
    for (char& c : hash)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The notes address is relative, so "notes/pt-BR.txt" is asked at /feed/notes/pt-BR.txt, where
    // the file was scripted above.
    publish(
        release_manifest("9.9.9", R"(,"localizedNotes":{"pt-BR":{"url":"notes/pt-BR.txt","sha256":")" + hash + "\"}}"));
    auto checked = run("0.2.1", "pt-BR");
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked->update->notes, notes) << "a hash in capitals matches";
    checked = run("0.2.1", "de-DE");
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked->update->notes, "Fixes.") << "no notes file for the locale: the inline notes";

    // Only the file changes; the signed manifest still names the hash of the old text. The
    // mismatch fails the whole check and does not fall back to the inline notes, as a locale
    // without an entry does.
    server.script("/feed/notes/pt-BR.txt", ScriptedAnswer{200, {}, "Something else."});
    checked = run("0.2.1", "pt-BR");
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, "pt-BR.txt: not the notes the manifest names");
}

// The notes are the prompt's, not the release's: a notes file the server cannot give now (a server error,
// an answer cut short) leaves the feed's own notes, said in the log; one that is not there or not the
// file the manifest names fails the check, as it would at every later check.
TEST_F(FeedCheckPeer, a_notes_file_that_cannot_be_had_now_leaves_the_inline_notes) {
    // Published once for all cases, since they differ only in how the notes file is answered. The
    // hash is that of "Novidades.", 10 bytes long, which is also the length declared by the case
    // that sends just "Novi".
    publish(release_manifest("9.9.9", R"(,"localizedNotes":{"pt-BR":{"url":"notes/pt-BR.txt","sha256":")" +
                                          sha256_hex("Novidades.") + "\"}}"));
    const struct {
        const char* name;
        ScriptedAnswer answer;
        std::optional<UpdateErrorKind> failure;  // none: the check offers the update with the inline notes
    } cases[] = {
        {"a server error", {503, {}, "busy"}, std::nullopt},
        {"cut short", {.body = "Novi", .declared_length = 10}, std::nullopt},
        {"not there", {404, {}, "not found"}, UpdateErrorKind::BadFeed},
        {"other notes", {200, {}, "Something else."}, UpdateErrorKind::BadFeed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for every case, so a warning logged in an earlier one is not counted in
        // this one.
        log::Capture logs;
        server.script("/feed/notes/pt-BR.txt", c.answer);
        const auto checked = run("0.2.1", "pt-BR");
        // Worked out before the branch because both outcomes depend on it: falling back to the
        // inline notes must be logged, while a failed check must not also log the fallback.
        const bool warned = std::ranges::any_of(logs.records_of(UPDATER_LOG_TARGET), [](const log::Record& r) {
            return r.level == log::Level::Warn && r.message.starts_with(NOTES_NOT_AT_HAND_LOG);
        });
        if (c.failure) {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().kind, *c.failure) << checked.error();
            EXPECT_EQ(checked.error().message, "pt-BR.txt: not the notes the manifest names");
            EXPECT_FALSE(warned);
            // A refused check holds no update, so the expectations below do not apply to it.
            continue;
        }
        ASSERT_TRUE(checked) << checked.error();
        ASSERT_TRUE(checked->update);
        EXPECT_EQ(checked->update->notes, "Fixes.");
        EXPECT_TRUE(warned);
    }
}

// The manifest is well signed and newer than the running version, so the missing platform is all
// that is wrong. The error quotes the key that was looked up, which tells whoever publishes the
// feed what to add.
TEST_F(FeedCheckPeer, a_release_without_this_platform_names_its_key) {
    publish(R"({"version":"9.9.9","platforms":{"windows-x86_64":{"url":"x.zip"}}})");
    const auto checked = run();
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().message.find("\"linux-x86_64\""), std::string::npos) << checked.error();
}

TEST_F(FeedCheckPeer, a_download_is_held_to_the_manifest_length_and_hash) {
    const std::string archive(1000, 'a');
    server.script("/feed/app.tar.gz", ScriptedAnswer{200, {}, archive});
    const std::string hash = sha256_hex(archive);
    // Size and hash are optional here as they are in a manifest, so the cases can leave either
    // out. Like `run`, it waits for the task and turns a timeout into a "no answer" failure.
    const auto download = [&](std::optional<std::uint64_t> size, std::optional<std::string> sha256) {
        std::optional<std::expected<std::string, UpdateError>> result;
        tasks::spawn_local([&]() -> tasks::Task<> {
            auto job = download_checked(server.address("/feed/app.tar.gz"), size, sha256, &client);
            result = co_await std::move(job);
        });
        EXPECT_TRUE(spin_until([&] { return result.has_value(); }));
        return result.value_or(update_failure(UpdateErrorKind::System, "no answer"));
    };
    // An expected equals a plain value only when it holds one, so this line checks both that the
    // download succeeded and that the body is the same.
    EXPECT_EQ(download(1000, hash), archive);
    std::string upper = hash;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(download(1000, upper), archive);
    const std::string other(64, '0');
    // The names describe the manifest's claim and not the body, which is 1000 bytes in every case:
    // 1001 is too long a claim and 999 too short.
    const auto too_long = download(1001, hash);
    const auto too_short = download(999, hash);
    const auto another_hash = download(1000, other);
    // Without a size or without a hash there is nothing to hold the download to, so it is refused
    // and not accepted unchecked.
    const auto no_size = download(std::nullopt, hash);
    const auto no_hash = download(1000, std::nullopt);
    EXPECT_EQ(too_long.error().message, "1000 bytes, the manifest says 1001");
    // Unlike the message for a claim that is too long, this one gives only the limit and not how
    // many bytes the server had to send.
    EXPECT_EQ(too_short.error().message, "more than the 999 bytes the manifest says");
    EXPECT_EQ(another_hash.error().message, "SHA-256 " + hash + ", the manifest says " + other);
    EXPECT_NE(no_size.error().message.find("not installed"), std::string::npos);
    EXPECT_NE(no_hash.error().message.find("not installed"), std::string::npos);
    for (const auto* refused : {&too_long, &too_short, &another_hash, &no_size, &no_hash})
        EXPECT_EQ(refused->error().kind, UpdateErrorKind::Mismatch) << refused->error();
}

// A plain HTTP feed's leave is for its own server: a redirect elsewhere over plain HTTP, of the
// manifest or of a file, is refused before anything is asked there.
TEST_F(FeedCheckPeer, redirects_keep_plain_http_to_the_feed_server) {
    // A second server on the same loopback host differs from the first in its port, and that is
    // enough to make it another server. It has good answers ready, so a redirect that was followed
    // would find something.
    LoopbackServer elsewhere;
    const std::string manifest = release_manifest("9.9.9");
    elsewhere.script("/latest.json", ScriptedAnswer{200, {}, manifest});
    elsewhere.script("/app.tar.gz", ScriptedAnswer{200, {}, "a"});
    server.script("/feed/latest.json", ScriptedAnswer{302, {{"Location", elsewhere.address("/latest.json")}}, ""});
    // The signature is served by the feed itself and fits the manifest behind the redirect, which
    // leaves the redirect as the only fault.
    server.script("/feed/latest.json.sig", ScriptedAnswer{200, {}, key.sign(manifest)});
    const auto checked = run();
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, server.address("/feed/latest.json") + ": redirect refused: " +
                                           elsewhere.address("/latest.json") + " is plain HTTP on another server");
    EXPECT_EQ(checked.error().kind, UpdateErrorKind::Refused);

    server.script("/feed/app.tar.gz", ScriptedAnswer{302, {{"Location", elsewhere.address("/app.tar.gz")}}, ""});
    std::optional<std::expected<std::string, UpdateError>> result;
    tasks::spawn_local([&]() -> tasks::Task<> {
        // Size 1 and the hash of "a" are what the other server would deliver, so a followed
        // redirect would end in success and fail this test.
        auto job = download_checked(server.address("/feed/app.tar.gz"), 1, sha256_hex("a"), &client);
        result = co_await std::move(job);
    });
    ASSERT_TRUE(spin_until([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_NE(result->error().message.find("is plain HTTP on another server"), std::string::npos) << result->error();
    // Covers both redirects, since the server records requests from the start of the test. An
    // error alone would not prove that nothing was sent there.
    EXPECT_TRUE(elsewhere.received().empty());
}

// A download's time is bounded by its progress, not by a fixed minute: 8 MiB at 100 kB/s (84 s) fits,
// a pause of half a minute does not.
TEST(DownloadTimeouts, a_slow_download_fits_and_a_stalled_one_does_not) {
    // The smallest totals allowed. Small files get a floor of 60 s. 8 MiB is 8,388,608 bytes,
    // which at 100,000 a second is 83 whole seconds, plus one for the rest: 84,000 ms. Dividing
    // before multiplying by 1000 keeps the sum within int. The largest 64-bit size must give at
    // least int's maximum, not a total that wrapped round to something small or negative.
    const struct {
        std::uint64_t size;
        int at_least_ms;
    } cases[] = {
        {0, 60'000},
        {1000, 60'000},
        {8ull * 1024 * 1024, 8 * 1024 * 1024 / 100'000 * 1000 + 1000},
        {200ull * 1024 * 1024, 200 * 1024 * 1024 / 100'000 * 1000 + 1000},
        {~0ull, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const DownloadTimeouts timeouts = download_timeouts(c.size);
        EXPECT_GE(timeouts.total_ms, c.at_least_ms);
        // The stall limit is the same for every size, so a huge file with a very long total is
        // still given up after 30 s without progress.
        EXPECT_EQ(timeouts.stall_ms, 30'000);
    }
}

// The port counts as part of the server, so 8000 and 9000 on one host are different origins. HTTPS
// may point anywhere, but an HTTPS feed may not step down to plain HTTP even on its own host, and
// other schemes such as file: are refused.
TEST(FeedFileAddress, plain_http_only_on_the_manifest_own_server) {
    EXPECT_EQ(feed_file_address("http://127.0.0.1:8000/f/latest.json", "a.tar.gz"), "http://127.0.0.1:8000/f/a.tar.gz");
    EXPECT_EQ(feed_file_address("https://x.org/f/latest.json", "https://cdn.x.org/a.tar.gz"),
              "https://cdn.x.org/a.tar.gz");
    const auto off = feed_file_address("http://127.0.0.1:8000/f/latest.json", "http://127.0.0.1:9000/a.tar.gz");
    ASSERT_FALSE(off);
    EXPECT_EQ(off.error().message,
              "http://127.0.0.1:9000/a.tar.gz is plain HTTP off the manifest's origin: only the "
              "feed's own server may serve it without HTTPS");
    EXPECT_EQ(off.error().kind, UpdateErrorKind::Refused);
    EXPECT_FALSE(feed_file_address("https://x.org/f/latest.json", "http://x.org/a.tar.gz"));
    EXPECT_FALSE(feed_file_address("https://x.org/f/latest.json", "file:///etc/passwd"));
}

}  // namespace
}  // namespace framework::updater
