// Installing a release in place against a loopback feed signed with a key made in the test: the
// prompt's "Install Update" stages the archive (or a patch from the running version) beside the
// installed folder, swaps it in and restarts; every check that fails (signature, length, hash, an
// archive that escapes or holds links) installs nothing and leaves the running version; a failed swap
// puts it back; a quiet automatic install waits for the quit. Which folders count as installable, and
// the tests' version file of a copy.

#include "engine_test.h"
#include "feed_keys.h"
#include "framework/log/log.h"
#include "framework/net/http_client.h"
#include "framework/reactive/reactive.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/tasks.h"
#include "framework/updater/app_swap.h"
#include "framework/updater/checked_download.h"
#include "framework/updater/content_patch.h"
#include "framework/updater/install_update.h"
#include "framework/updater/prompt_preferences.h"
#include "framework/updater/test_version_file.h"
#include "framework/updater/updater.h"
#include "release_archive_writer.h"
#include "support/loopback_server.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <sys/stat.h>
#include <unistd.h>

namespace framework::updater {
namespace {

using testing::ArchiveEntry;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;
using tolvex::testing::spin_until;

// ask() hands this back as the index of the pressed button, and the swap test checks that
// buttons[0] reads "Install Update". The same answer goes to every dialog, an error dialog
// included.
constexpr std::size_t INSTALL_UPDATE = 0;
// The two programs differ in their bytes, so reading the installed file back tells which version
// sits in the folder. Neither is run, since the host's restart() just records the path.
const std::string OLD_PROGRAM = "#!/bin/sh\necho 0.2.1\n";
const std::string NEW_PROGRAM = "#!/bin/sh\necho 0.2.2\n";

// The top folder carries the version while the installed folder is plain "Tolvex", so a swap has
// to put the release under the installed name rather than keep the archive's.
std::vector<ArchiveEntry> release_entries(const std::string& top = "Tolvex-0.2.2") {
    return {{top + "/", "", AE_IFDIR | 0755},
            {top + "/tolvex", NEW_PROGRAM, AE_IFREG | 0755},
            {top + "/assets/theme.json", R"({"version":"0.2.2"})"}};
}

// Makes a patch as a release server would: a Zstandard frame with the installed content as its prefix.
std::string make_patch(const std::string& base, const std::string& target) {
    // The deleter frees the context on return, whether or not compression succeeded.
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    // A window log of 24 allows matches up to 2^24 bytes (16 MiB) back, which is far enough to
    // reach from the target into the prefix for the small contents used here.
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, 24);
    // Zstandard keeps a reference to the prefix instead of copying it, and applies it to the next
    // frame alone. So this comes right before the compression, and base has to stay alive until
    // that is done.
    ZSTD_CCtx_refPrefix(context.get(), base.data(), base.size());
    // ZSTD_compressBound is the worst-case size, so even content that does not shrink fits the
    // buffer.
    std::string patch(ZSTD_compressBound(target.size()), '\0');
    const std::size_t size = ZSTD_compress2(context.get(), patch.data(), patch.size(), target.data(), target.size());
    // On failure size holds an error code and not a length, so it must not reach resize. The
    // caller gets an empty string instead, which the patch test asserts against.
    patch.resize(ZSTD_isError(size) ? 0 : size);
    return patch;
}

// Joins real and recorded parts: the feed check, the download and the search for the installed
// folder run the updater's own code, while dialogs, restarts and quit work are kept in lists for
// the test to look at.
class InstallingHost final : public UpdaterHost {
public:
    InstallingHost(LoopbackServer& server, net::HttpClient& client, const testing::FeedKey& key)
        : m_server(server), m_client(client), m_key(key) {}

    std::expected<UpdaterConfig, UpdateError> config() override {
        return UpdaterConfig{m_server.address("/feed/latest.json"), m_key.public_key(), true};
    }
    std::string app_name() override { return "tolvex"; }
    std::string running_version() override { return "0.2.1"; }
    std::filesystem::path data_folder() override { return data; }
    // Looks at the folder afresh on each call, so it sees what reset_installed() last built. A
    // refused folder fails the test here with its reason, rather than showing up later as an
    // install that did not happen.
    std::optional<InstalledApp> installed_app() override {
        auto found = find_installed_app(app_folder / "tolvex");
        EXPECT_TRUE(found) << found.error();
        return found ? std::optional(*found) : std::nullopt;
    }
    // The promise is fulfilled before the future is returned, so the updater never has to wait for
    // an answer. The dialog is stored first, which lets a test read its title, message and buttons
    // afterwards.
    tasks::Future<std::optional<std::size_t>> ask(UpdaterDialog dialog) override {
        dialogs.push_back(std::move(dialog));
        auto [promise, future] = tasks::make_future<std::optional<std::size_t>>();
        promise.set(INSTALL_UPDATE);
        return std::move(future);
    }
    // An install in place has no reason to send the user to a web page, so any call fails the
    // test.
    void open_address(const std::string& address) override { ADD_FAILURE() << "opened " << address; }
    // Passing m_client makes the check use the fixture's client instead of leaving the choice to
    // check_feed; download() does the same.
    tasks::Task<std::expected<FeedCheck, UpdateError>> check(UpdaterConfig config, std::string version,
                                                             std::string locale) override {
        return check_feed(std::move(config), std::move(version), std::move(locale), &m_client);
    }
    tasks::Task<std::expected<std::string, UpdateError>> download(std::string address,
                                                                  std::optional<std::uint64_t> size,
                                                                  std::optional<std::string> sha256) override {
        return download_checked(std::move(address), size, std::move(sha256), &m_client);
    }
    void restart(const std::filesystem::path& executable) override { restarts.push_back(executable); }
    // The work is held, not run. A test plays the quit by calling the stored function itself,
    // which lets it look at the folder both before and after.
    void at_quit(std::function<void()> work) override { quit_work.push_back(std::move(work)); }

    std::filesystem::path data;
    std::filesystem::path app_folder;
    std::vector<UpdaterDialog> dialogs;
    std::vector<std::filesystem::path> restarts;
    std::vector<std::function<void()>> quit_work;

private:
    // These are references, so the server, the client and the key must outlive the host. The
    // fixture sees to that by declaring them ahead of it.
    LoopbackServer& m_server;
    net::HttpClient& m_client;
    const testing::FeedKey& m_key;
};

class InstallRoad : public ::testing::Test {
protected:
    // The two paths must be set before reset_installed() builds the copy under app_folder. The
    // data folder is apart from root, so preferences written there survive a reset.
    InstallRoad() {
        host->data = data.path();
        host->app_folder = root.path() / "Tolvex";
        reset_installed();
    }

    // The installed copy: version 0.2.1's executable and its assets.
    void reset_installed() {
        // Clears everything under root and not just the app, because staged and old copies from an
        // earlier case lie beside it and would be counted by beside().
        for (const auto& entry : std::filesystem::directory_iterator(root.path()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(host->app_folder / "assets");
        tolvex::testing::write_file(host->app_folder / "tolvex", OLD_PROGRAM);
        std::filesystem::permissions(host->app_folder / "tolvex", std::filesystem::perms(0755));
        tolvex::testing::write_file(host->app_folder / "assets" / "theme.json", R"({"version":"0.2.1"})");
        // The host's lists start empty for each case, but the captured logs and the server's list
        // of requests carry on. Tests that loop must tell their own entries apart from earlier
        // ones.
        host->dialogs.clear();
        host->restarts.clear();
        host->quit_work.clear();
    }

    // A case sets just the fields it wants to be wrong; publish() fills the others with values
    // that match the archive.
    struct Release {
        std::string archive_name = "tolvex-0.2.2.tar.gz";
        std::string archive;
        std::optional<std::uint64_t> size;  // none: the archive's length
        std::optional<std::string> sha256;  // none: the archive's hash
        std::string deltas = "[]";
        const testing::FeedKey* signer = nullptr;  // none: the configured key
    };

    // Serves the release's archive and a signed manifest naming it.
    void publish(const Release& release) {
        // Scripts the archive under its own name, so a test that wants another answer at this
        // address must script it after publish().
        server.script("/feed/" + release.archive_name, ScriptedAnswer{200, {}, release.archive});
        // The url is a bare file name that resolves against the feed's address, giving for example
        // /feed/tolvex-0.2.2.tar.gz. The deltas are pasted in as they stand, so they must already
        // be the text of a JSON array.
        const std::string manifest =
            R"({"version":"0.2.2","notes":null,"platforms":{"linux-x86_64":{"url":")" + release.archive_name +
            R"(","sha256":")" + release.sha256.value_or(sha256_hex(release.archive)) + R"(","size":)" +
            std::to_string(release.size.value_or(release.archive.size())) + R"(,"deltas":)" + release.deltas + "}}}";
        server.script("/feed/latest.json", ScriptedAnswer{200, {}, manifest});
        // The signature covers exactly the bytes served above. With another signer the manifest is
        // still well formed, but it does not match the public key that the host's config() gives
        // out.
        server.script("/feed/latest.json.sig",
                      ScriptedAnswer{200, {}, (release.signer ? *release.signer : key).sign(manifest)});
    }
    // The path lies in scratch and not in root, so it cannot turn up among the names beside the
    // installed folder.
    std::string archive_of(const std::vector<ArchiveEntry>& entries, const std::string& name = "release.tar.gz") {
        return testing::archive_bytes(scratch.path() / name, entries);
    }

    // Runs one whole check, with the answers to its dialogs and any install, and returns when the
    // task has finished. A failed assertion here leaves this function, not the test that called
    // it.
    void run(bool background = false) {
        bool done = false;
        // A background run passes true in the last field; a run on request leaves it unset instead
        // of passing false.
        UpdateCheckOptions options{std::nullopt, "en-US", background ? std::optional<bool>(true) : std::nullopt};
        tasks::spawn_local([&, options]() -> tasks::Task<> {
            co_await check_and_prompt(options, host);
            done = true;
        });
        ASSERT_TRUE(spin_until([&] { return done; }));
    }

    std::string installed_program() { return tolvex::testing::read_file(host->app_folder / "tolvex"); }
    // The names beside the installed folder that begin with `prefix`.
    std::vector<std::filesystem::path> beside(std::string_view prefix) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(root.path())) {
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        }
        return found;
    }
    // Compares the beginning only, because the messages go on with text such as a computed hash.
    bool logged_starting(log::Level level, std::string_view start) {
        return std::ranges::any_of(logs.records_of(UPDATER_LOG_TARGET), [&](const log::Record& r) {
            return r.level == level && r.message.starts_with(start);
        });
    }

    // Members are built in this order and destroyed in reverse. The clock must come before the
    // executor made from it, and the server, client and key before the host that refers to them.
    reactive::Runtime runtime;
    tasks::RealClock clock;
    tasks::Executor executor{clock};
    LoopbackServer server;
    net::HttpClient client;
    testing::FeedKey key;
    tolvex::testing::TempFolder data{"tolvex-install-data"};
    tolvex::testing::TempFolder root{"tolvex-install-root"};
    tolvex::testing::TempFolder scratch{"tolvex-install-scratch"};
    std::shared_ptr<InstallingHost> host = std::make_shared<InstallingHost>(server, client, key);
    log::Capture logs;
};

TEST_F(InstallRoad, install_update_swaps_the_release_in_and_restarts_into_it) {
    // The same entries are packed under each of the three accepted endings, and every pass starts
    // again from the old version.
    for (const char* name : {"tolvex-0.2.2.tar.gz", "tolvex-0.2.2.tar", "tolvex-0.2.2.zip"}) {
        SCOPED_TRACE(name);
        reset_installed();
        publish({.archive_name = name, .archive = archive_of(release_entries(), name)});
        run();
        // One dialog means the prompt and nothing after it. A second would be the error dialog,
        // whose message is printed on failure.
        ASSERT_EQ(host->dialogs.size(), 1u) << host->dialogs.back().message;
        EXPECT_EQ(host->dialogs[0].buttons[0], "Install Update");
        EXPECT_EQ(installed_program(), NEW_PROGRAM);
        EXPECT_EQ(tolvex::testing::read_file(host->app_folder / "assets" / "theme.json"), R"({"version":"0.2.2"})");
        // The replaced version is still there after a successful swap, moved whole to a folder
        // beside the app, while the staging folder is gone.
        const auto old = beside(OLD_PREFIX);
        ASSERT_EQ(old.size(), 1u);
        EXPECT_EQ(tolvex::testing::read_file(old[0] / "tolvex"), OLD_PROGRAM);
        EXPECT_TRUE(beside(STAGING_PREFIX).empty());
        // The restart names the installed path, which now holds the new program, and not a path in
        // the staging folder.
        EXPECT_EQ(host->restarts, std::vector<std::filesystem::path>{host->app_folder / "tolvex"});
    }
}

TEST_F(InstallRoad, a_release_that_fails_any_check_installs_nothing) {
    const std::string good = archive_of(release_entries());
    const testing::FeedKey other;
    // Takes the entries by value, so each case adds its one bad entry to a fresh copy of a good
    // release.
    auto with = [](std::vector<ArchiveEntry> entries, ArchiveEntry extra) {
        entries.push_back(std::move(extra));
        return entries;
    };
    // Each error is a part of the expected message, so the test shows which check refused and not
    // merely that one did. The wrong hash is 64 hex digits and thus well formed, the wrong length
    // is one byte too many, and the .7z case holds good bytes refused for the name alone.
    const struct {
        const char* name;
        Release release;
        std::string error;
    } cases[] = {
        {"another key's signature", {.archive = good, .signer = &other}, std::string(SIGNATURE_MISMATCH)},
        {"a wrong hash", {.archive = good, .sha256 = std::string(64, 'a')}, "SHA-256 " + sha256_hex(good)},
        {"a wrong length",
         {.archive = good, .size = good.size() + 1},
         std::to_string(good.size()) + " bytes, the manifest says " + std::to_string(good.size() + 1)},
        {"an entry climbing out",
         {.archive = archive_of(with(release_entries(), {"Tolvex-0.2.2/../../evil", "x"}))},
         "leaves the app's folder"},
        {"a link",
         {.archive = archive_of(with(release_entries(), {"Tolvex-0.2.2/lib", "", AE_IFLNK | 0777, "/usr/lib"}))},
         "links and devices are not installed"},
        {"two top folders",
         {.archive = archive_of(with(release_entries(), {"Other/readme", "x"}))},
         "the archive must hold one directory, the app"},
        {"no executable",
         {.archive = archive_of({{"Tolvex-0.2.2/assets/theme.json", "{}"}})},
         "the archive has no single app executable in Tolvex-0.2.2"},
        {"not an archive", {.archive_name = "tolvex-0.2.2.7z", .archive = good}, "not a .tar.gz, .tar or .zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_installed();
        publish(c.release);
        run();
        ASSERT_FALSE(host->dialogs.empty());
        // Looks at the last dialog and leaves the count open, since a failure after "Install
        // Update" comes behind the prompt.
        EXPECT_EQ(host->dialogs.back().title, "Update Error!");
        EXPECT_NE(host->dialogs.back().message.find(c.error), std::string::npos) << host->dialogs.back().message;
        EXPECT_EQ(installed_program(), OLD_PROGRAM);
        EXPECT_TRUE(beside(STAGING_PREFIX).empty());
        EXPECT_TRUE(beside(OLD_PREFIX).empty());
        // From a staging folder directly under root, Tolvex-0.2.2/../../evil climbs out of the top
        // folder, then out of the staging folder, and would land here.
        EXPECT_FALSE(std::filesystem::exists(root.path() / "evil"));
        EXPECT_TRUE(host->restarts.empty());
    }
}

TEST_F(InstallRoad, a_failed_swap_puts_the_running_version_back) {
    // The staged folder was never made, so the step that moves the new version in must fail. The
    // checks below want the old program back at its own path and no copy left aside.
    const auto swapped = swap_app_folder(host->app_folder, root.path() / ".kyv-updater-staged-gone" / "Tolvex-0.2.2");
    ASSERT_FALSE(swapped);
    EXPECT_NE(swapped.error().message.find("cannot move the new version into"), std::string::npos) << swapped.error();
    EXPECT_EQ(swapped.error().kind, UpdateErrorKind::System);
    EXPECT_EQ(installed_program(), OLD_PROGRAM);
    EXPECT_TRUE(beside(OLD_PREFIX).empty());
}

TEST_F(InstallRoad, a_patch_from_the_running_version_is_used_when_the_installed_content_matches) {
    // The patch yields the plain tar, although the published archive is the .tar.gz of the same
    // entries. The delta's result is therefore the hash of the uncompressed tar.
    const std::string release_tar = archive_of(release_entries(), "release.tar");
    // Taken once, before the loop. It holds for each case because reset_installed() rebuilds the
    // same files with the same bytes.
    const std::string base = installed_content(host->app_folder).value();
    const std::string patch = make_patch(base, release_tar);
    ASSERT_FALSE(patch.empty());
    server.script("/feed/0.2.1.patch", ScriptedAnswer{200, {}, patch});
    // The address, hash and size describe the real patch in every case, so its download passes.
    // What varies is the version it starts from, the content it expects and the result it
    // promises.
    const auto delta = [&](const std::string& from, const std::string& base_hash, const std::string& result) {
        return R"([{"from":")" + from + R"(","base":")" + base_hash + R"(","url":"0.2.1.patch","sha256":")" +
               sha256_hex(patch) + R"(","size":)" + std::to_string(patch.size()) + R"(,"result":")" + result + "\"}]";
    };
    const std::string good_delta = delta("0.2.1", sha256_hex(base), sha256_hex(release_tar));
    // A patch for 0.2.0 is passed over without a request, since 0.2.1 is running. A wrong base or
    // result shows after the patch was fetched, and then the full archive is fetched as well.
    const struct {
        const char* name;
        std::string deltas;
        bool patch_fetched;
        bool archive_fetched;
        std::string log;  // the fall-back's reason; empty: none logged
    } cases[] = {
        {"the patch fits", good_delta, true, false, ""},
        {"a patch for another version", delta("0.2.0", sha256_hex(base), sha256_hex(release_tar)), false, true, ""},
        {"another installed content", delta("0.2.1", std::string(64, 'b'), sha256_hex(release_tar)), true, true,
         "the installed app is not version 0.2.1 as released"},
        {"another result", delta("0.2.1", sha256_hex(base), std::string(64, 'c')), true, true,
         "the patched app is not the release"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_installed();
        publish({.archive = archive_of(release_entries()), .deltas = c.deltas});
        // The server's list grows over all cases, so only requests from this index on belong to
        // the current one.
        const std::size_t requests_before = server.received().size();
        run();
        std::vector<std::string> paths;
        for (std::size_t i = requests_before; i < server.received().size(); ++i)
            paths.push_back(server.received()[i].path);
        EXPECT_EQ(std::ranges::count(paths, "/feed/0.2.1.patch"), c.patch_fetched ? 1 : 0);
        EXPECT_EQ(std::ranges::count(paths, "/feed/tolvex-0.2.2.tar.gz"), c.archive_fetched ? 1 : 0);
        // Holds for every case: a patch that does not fit costs another download but not the
        // update.
        EXPECT_EQ(installed_program(), NEW_PROGRAM);
        EXPECT_EQ(host->restarts.size(), 1u);
        if (!c.log.empty()) {
            EXPECT_TRUE(logged_starting(log::Level::Warn, std::string(PATCH_FAILED_LOG) + c.log)) << c.log;
        }
    }
}

TEST(ContentPatch, the_installed_content_stream_and_a_broken_patch) {
    tolvex::testing::TempFolder folder{"tolvex-content"};
    // The folder b is made before the file a, yet the expected stream starts with a, so the order
    // does not follow creation. The folder has no record of its own and shows only in the path
    // b/c.txt.
    std::filesystem::create_directories(folder.path() / "b");
    tolvex::testing::write_file(folder.path() / "b" / "c.txt", "hi");
    tolvex::testing::write_file(folder.path() / "a", "run");
    std::filesystem::permissions(folder.path() / "a", std::filesystem::perms(0755));
    using namespace std::string_literals;
    // Each file gives its path, x or - for executable or not, its length in decimal and its bytes,
    // with a NUL after each of the first three: a, x, 3, run. The s suffix keeps the NULs, and the
    // literals are split before the digits because \03 would be read as one octal escape.
    EXPECT_EQ(installed_content(folder.path()).value(),
              "a\0x\0"s
              "3\0run"s
              "b/c.txt\0-\0"s
              "2\0hi"s);

    // One link makes the whole call fail instead of being skipped, in line with archives, where
    // links are refused too.
    std::filesystem::create_symlink("/etc", folder.path() / "link");
    EXPECT_FALSE(installed_content(folder.path()));

    const std::string base(4096, 'z');
    const std::string patch = make_patch(base, base + "tail");
    // The target is 4096 + 4 = 4100 bytes, well under the cap of 1 << 20.
    EXPECT_EQ(apply_content_patch(base, patch, 1 << 20).value(), base + "tail");
    // Three bytes short, the frame is incomplete; the next line has a complete frame with extra
    // bytes behind it. Both are refused, so a patch must be exactly one whole frame.
    EXPECT_FALSE(apply_content_patch(base, patch.substr(0, patch.size() - 3), 1 << 20));
    EXPECT_FALSE(apply_content_patch(base, patch + "junk", 1 << 20));
    // The same valid patch would make 4100 bytes, so here the cap of 100 is what refuses it.
    EXPECT_EQ(apply_content_patch(base, patch, 100).error().message, "the patch makes more than 100 bytes");

    // A frame whose header asks for a 128 MiB window, applied to make at most 1 MiB, is refused before the
    // decoder reserves that window.
    const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> compressor(ZSTD_createCCtx(), &ZSTD_freeCCtx);
    ASSERT_FALSE(ZSTD_isError(ZSTD_CCtx_setParameter(compressor.get(), ZSTD_c_windowLog, 27)));
    // Leaves the content size out of the frame header, so the decoder has the declared window to
    // go by and not the 15 bytes really inside.
    ASSERT_FALSE(ZSTD_isError(ZSTD_CCtx_setParameter(compressor.get(), ZSTD_c_contentSizeFlag, 0)));
    const std::string small = "a small release";
    std::string wide(ZSTD_compressBound(small.size()), '\0');
    ZSTD_inBuffer in{small.data(), small.size(), 0};
    ZSTD_outBuffer out{wide.data(), wide.size(), 0};
    // Fed in two steps, so the compressor does not know the size and keeps the window it was given.
    ASSERT_FALSE(ZSTD_isError(ZSTD_compressStream2(compressor.get(), &out, &in, ZSTD_e_continue)));
    ZSTD_inBuffer none{nullptr, 0, 0};
    // A return of 0 means the frame is ended and fully flushed; anything else would leave wide
    // holding part of a frame.
    ASSERT_EQ(ZSTD_compressStream2(compressor.get(), &out, &none, ZSTD_e_end), 0u);
    wide.resize(out.pos);
    EXPECT_FALSE(apply_content_patch("", wide, 1 << 20));
    // A cap of 2^28 bytes lies above the window of 2^27, and the same frame now decodes. That
    // shows the refusal above came from the window and not from a malformed frame.
    EXPECT_EQ(apply_content_patch("", wide, std::uint64_t{1} << 28).value(), small) << "a large enough cap reads it";
}

TEST_F(InstallRoad, a_quiet_automatic_install_waits_for_the_quit) {
    // The true in this file, together with a background run, is what makes the install quiet;
    // without it the test would not expect an empty list of dialogs.
    ASSERT_TRUE(write_prompt_preferences(data.path(), PromptPreferences{std::nullopt, true}));
    publish({.archive = archive_of(release_entries())});
    run(/*background=*/true);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(
        logs.contains(log::Level::Info, UPDATER_LOG_TARGET, "updater: version 0.2.2 installs as the app quits"));
    EXPECT_EQ(installed_program(), OLD_PROGRAM) << "nothing moves before the quit";
    // The download and unpacking are already done at this point, so the quit work has just the
    // swap left.
    EXPECT_EQ(beside(STAGING_PREFIX).size(), 1u);
    ASSERT_EQ(host->quit_work.size(), 1u);
    host->quit_work[0]();
    EXPECT_EQ(installed_program(), NEW_PROGRAM);
    EXPECT_TRUE(beside(STAGING_PREFIX).empty());
    EXPECT_EQ(beside(OLD_PREFIX).size(), 1u);
    EXPECT_TRUE(host->restarts.empty()) << "the quiet install takes effect at the next start";

    // The folder now holds 0.2.2, but the host still reports 0.2.1 as running, so the feed's
    // version counts as new and the bad hash is reached. The failure goes to the log and not to a
    // dialog.
    publish({.archive = archive_of(release_entries()), .sha256 = std::string(64, 'a')});
    run(/*background=*/true);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(logged_starting(log::Level::Warn, "updater: cannot install version 0.2.2: SHA-256 "));
}

// A quiet install decides by the failure's kind: one that may pass (the server errs) is tried again at the
// next check; a release refused for its bytes is not fetched again until the feed changes, though
// "Install Update" on request still tries it.
TEST_F(InstallRoad, a_quiet_install_fetches_a_refused_release_again_only_once_the_feed_changes) {
    ASSERT_TRUE(write_prompt_preferences(data.path(), PromptPreferences{std::nullopt, true}));
    const std::string good = archive_of(release_entries());
    const std::string archive_path = "/feed/tolvex-0.2.2.tar.gz";
    // Counts over the whole test, so the numbers below add up: 2 after the busy answers, 3 after
    // the refusal, 4 on request and 5 once the feed has changed.
    const auto archive_requests = [&] {
        return std::ranges::count_if(server.received(), [&](const auto& r) { return r.path == archive_path; });
    };

    publish({.archive = good});
    // Must follow publish(), which scripts the good archive at this same address.
    server.script(archive_path, ScriptedAnswer{503, {}, "busy"});
    run(/*background=*/true);
    EXPECT_TRUE(logged_starting(log::Level::Warn, "updater: cannot install version 0.2.2: " +
                                                      server.address(archive_path) + ": HTTP status 503"));
    run(/*background=*/true);
    EXPECT_EQ(archive_requests(), 2) << "a failure that may pass is tried again";

    // Publishing again also puts the archive back in place of the 503, so now the hash is what
    // fails.
    publish({.archive = good, .sha256 = std::string(64, 'a')});
    run(/*background=*/true);
    EXPECT_TRUE(logged_starting(log::Level::Warn, "updater: cannot install version 0.2.2: SHA-256 "));
    run(/*background=*/true);
    EXPECT_EQ(archive_requests(), 3) << "the same refused release is not fetched again";
    EXPECT_TRUE(logs.contains(log::Level::Info, UPDATER_LOG_TARGET,
                              "updater: version 0.2.2" + std::string(REFUSED_RELEASE_LOG)));
    EXPECT_TRUE(host->dialogs.empty());

    run(/*background=*/false);
    EXPECT_EQ(archive_requests(), 4) << "Install Update tries on request";
    ASSERT_FALSE(host->dialogs.empty());
    EXPECT_EQ(host->dialogs.back().title, "Update Error!");

    // The archive has the same name and bytes as before. What changes is the hash in the manifest,
    // and that is enough for the refusal to no longer apply.
    publish({.archive = good});
    host->dialogs.clear();
    run(/*background=*/true);
    EXPECT_EQ(archive_requests(), 5) << "a feed naming another file is tried";
    EXPECT_TRUE(host->dialogs.empty());
    // One entry for the whole test: none of the failed runs left work for the quit.
    ASSERT_EQ(host->quit_work.size(), 1u);
    host->quit_work[0]();
    EXPECT_EQ(installed_program(), NEW_PROGRAM);
}

TEST(InstallPlace, only_a_user_writable_self_contained_folder_outside_system_prefixes_counts) {
    tolvex::testing::TempFolder root{"tolvex-install-place"};
    const auto app = root.path() / "Tolvex";
    // No executable is written into the app folder, so the search below goes by the path it is
    // given and by the assets folder beside it.
    std::filesystem::create_directories(app / "assets");
    const auto build = root.path() / "build";
    // This folder has its assets, so the CMakeCache.txt one level above is the reason left to
    // refuse it.
    std::filesystem::create_directories(build / "app" / "assets");
    tolvex::testing::write_file(build / "CMakeCache.txt", "");
    const auto bare = root.path() / "bare";
    std::filesystem::create_directories(bare);
    const auto foreign = root.path() / "foreign";
    std::filesystem::create_directories(foreign / "assets");
    // Root may write whatever the mode bits say, so under root the folder is given to another
    // owner. An ordinary user cannot give a folder away, so there the write bits are taken off
    // instead.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    else
        std::filesystem::permissions(foreign, std::filesystem::perms(0555));

    const auto found = find_installed_app(app / "tolvex");
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found->folder, app);
    EXPECT_EQ(found->executable_name, "tolvex");

    const struct {
        std::filesystem::path executable;
        const char* error;
    } refused[] = {
        {"/usr/bin/tolvex", "is under the system prefix /usr"},
        {"/opt/tolvex/tolvex", "is under the system prefix /opt"},
        {build / "app" / "tolvex", "is inside the build tree"},
        {bare / "tolvex", "no assets beside the executable"},
        {foreign / "tolvex", "is not the user's to write"},
        {"tolvex", "not an absolute path"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.executable.string());
        const auto place = find_installed_app(c.executable);
        ASSERT_FALSE(place);
        EXPECT_NE(place.error().message.find(c.error), std::string::npos) << place.error();
        EXPECT_EQ(place.error().kind, UpdateErrorKind::NotInPlace);
    }
    // Puts the write bit back, without which an ordinary user could not remove the assets folder
    // inside when the temporary folder is cleared.
    std::filesystem::permissions(foreign, std::filesystem::perms(0755));
}

TEST(TestVersionFile, a_marked_copy_counts_as_the_version_beside_it_only_when_asked_for) {
    tolvex::testing::TempFolder folder{"tolvex-marked-copy"};
    const auto executable = folder.path() / "tolvex";
    // The blank and the line end around the number are there to be trimmed: the expected version
    // is plain 0.2.2.
    tolvex::testing::write_file(folder.path() / "version.txt", " 0.2.2\n");
    tolvex::testing::write_file(folder.path() / "banana.txt", "banana");
    // With the variable unset, the version file beside the executable is ignored. The last case
    // leads back to the same valid version.txt by way of the parent folder and is still refused,
    // so a name with a path in it does not count even when it ends up in the right place.
    const struct {
        std::optional<std::string> variable;
        std::optional<std::string> version;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"version.txt", "0.2.2"},
        {"banana.txt", std::nullopt},
        {"missing.txt", std::nullopt},
        {"../" + folder.path().filename().string() + "/version.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable.value_or("<unset>"));
        const tolvex::testing::ScopedVariable variable(TEST_VERSION_FILE_VARIABLE, c.variable);
        EXPECT_EQ(test_version_file(executable), c.version);
    }
}

}  // namespace
}  // namespace framework::updater
