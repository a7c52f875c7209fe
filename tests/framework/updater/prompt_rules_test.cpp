// The updater as the user meets it, with a recording host: quiet background checks, the fixed dialogs
// and their exact texts, the skipped version and its file, the notes cut at 600 characters, and the
// addresses "Update" may open.

#include "framework/log/log.h"
#include "framework/reactive/reactive.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/tasks.h"
#include "framework/updater/prompt_preferences.h"
#include "framework/updater/updater.h"
#include "framework/updater/updater_config.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace framework::updater {
namespace {

// Answers each dialog with the next scripted button (none: dismissed) and records it.
class RecordingHost final : public UpdaterHost {
public:
    // `loads_configuration` takes precedence over `configured`: the real loader then runs, which
    // is how the test that sets UPDATER_CONFIG_VARIABLE gets its refusal. Otherwise the answer is
    // fixed here, an Unconfigured error or a valid https feed, whatever the environment holds.
    std::expected<UpdaterConfig, UpdateError> config() override {
        if (loads_configuration)
            return load_updater_config();
        if (!configured)
            return update_failure(UpdateErrorKind::Unconfigured, "no configuration");
        return UpdaterConfig{"https://example.org/latest.json", "", false};
    }
    std::string app_name() override { return "tolvex"; }
    std::string running_version() override { return "0.2.1"; }
    std::filesystem::path data_folder() override { return folder; }
    // With false here "Update" has to end in open_address; restart and at_quit fail the test if
    // they are reached.
    bool installable_in_place() override { return false; }
    // The promise is set before the future is handed back, so the prompt never really waits for a
    // user and run() can finish in one go. A script that has run out gives an empty answer, the
    // same as a dismissed dialog.
    tasks::Future<std::optional<std::size_t>> ask(UpdaterDialog dialog) override {
        dialogs.push_back(std::move(dialog));
        auto [promise, future] = tasks::make_future<std::optional<std::size_t>>();
        std::optional<std::size_t> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        promise.set(answer);
        return std::move(future);
    }
    void open_address(const std::string& address) override { opened.push_back(address); }
    // Ignores its arguments and gives the scripted outcome, which stays in force over several runs
    // until a test replaces it.
    tasks::Task<std::expected<FeedCheck, UpdateError>> check(UpdaterConfig, std::string, std::string) override {
        co_return outcome;
    }
    void restart(const std::filesystem::path&) override { ADD_FAILURE() << "no install here"; }
    void at_quit(std::function<void()>) override { ADD_FAILURE() << "no install here"; }

    bool configured = true;
    std::filesystem::path folder;
    bool loads_configuration = false;  // the configuration in force, as the program reads it
    // The default holds no update, so a test that sets nothing gets the "up to date" path.
    std::expected<FeedCheck, UpdateError> outcome = FeedCheck{};
    // Indices into the dialog's buttons: for an offered version 0 is Update, 1 Skip This Version
    // and 2 Remind Me Later. Each dialog takes one from the front.
    std::deque<std::optional<std::size_t>> answers;
    std::vector<UpdaterDialog> dialogs;
    std::vector<std::string> opened;
};

// The default address is https, so "Update" may open it; a test of the address rule passes its
// own.
FeedCheck offering(std::string version, std::string notes = "", std::string address = "https://x.org/t.tar.gz") {
    return FeedCheck{AvailableUpdate{std::move(version), std::move(notes), {}, std::move(address)}};
}

class PromptRules : public ::testing::Test {
protected:
    // The members are built before this body runs, so both the host and the temporary folder exist
    // when the path is handed over.
    PromptRules() { host->folder = data.path(); }

    // Runs one whole check to its end. A check on request passes an empty option rather than
    // false. The coroutine writes to the local `done` by reference, so it has to be over before
    // this returns; run_until_idle drives it there on the fake clock.
    void run(bool background) {
        bool done = false;
        UpdateCheckOptions options{std::nullopt, "en-US", background ? std::optional<bool>(true) : std::nullopt};
        tasks::spawn_local([&, options]() -> tasks::Task<> {
            co_await check_and_prompt(options, host);
            done = true;
        });
        clock.run_until_idle();
        // A check that never finishes fails here. The assertion leaves only run(), not the calling
        // test, which goes on to its own expectations.
        ASSERT_TRUE(done);
    }
    std::string prompt_file() {
        return storage::read_whole_file(data.path() / "updates" / "prompt.json", 4096).value_or("<none>");
    }

    reactive::Runtime runtime;
    tasks::FakeClock clock;
    // Built from the clock, so it has to be declared after it: members are initialised in the
    // order of declaration.
    tasks::Executor executor{clock};
    tolvex::testing::TempFolder data{"tolvex-updater-prompt"};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    log::Capture logs;
};

// Both quiet cases go through the same host, so a dialog from either one would show in the single
// check at the end.
TEST_F(PromptRules, in_the_background_an_error_or_no_update_only_logs) {
    host->outcome = update_failure(UpdateErrorKind::Unreachable, "example.org: timed out");
    run(true);
    host->outcome = FeedCheck{};
    run(true);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(logs.contains(log::Level::Warn, UPDATER_LOG_TARGET, "updater: check: example.org: timed out"));
}

TEST_F(PromptRules, on_request_errors_and_no_update_show_their_fixed_dialogs) {
    host->outcome = update_failure(UpdateErrorKind::Unreachable, "example.org: timed out");
    run(false);
    host->outcome = FeedCheck{};
    run(false);
    // Asserted before indexing: one dialog for the error, then one for the missing update, in the
    // order of the runs.
    ASSERT_EQ(host->dialogs.size(), 2u);
    EXPECT_EQ(host->dialogs[0].title, "Update Error!");
    // The fixed sentence comes first, then a blank line and the error's own text.
    EXPECT_EQ(host->dialogs[0].message,
              "An error occurred in retrieving update information. Please try again later.\n\nexample.org: timed out");
    EXPECT_EQ(host->dialogs[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(host->dialogs[1].title, "You're up to date!");
    EXPECT_EQ(host->dialogs[1].message, "tolvex 0.2.1 is currently the newest version available.");
}

TEST_F(PromptRules, a_skipped_version_is_kept_silent_in_the_background_and_offered_on_request) {
    host->outcome = offering("9.9.9");
    // Index 1 picks the second button. The script holds this one answer, so the later dialogs in
    // this test are dismissed and choose nothing.
    host->answers = {1};  // Skip This Version
    run(false);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "A new version of tolvex is available!");
    EXPECT_EQ(host->dialogs[0].message, "tolvex 9.9.9 is now available\u2014you have 0.2.1.");
    EXPECT_EQ(host->dialogs[0].buttons, (std::vector<std::string>{"Update", "Skip This Version", "Remind Me Later"}));
    // The whole text is compared, so the order of the keys and the lack of spaces count too.
    // Skipping a version leaves automatic installs off.
    EXPECT_EQ(prompt_file(), R"({"skipped":"9.9.9","automatic":false})");

    run(true);
    EXPECT_EQ(host->dialogs.size(), 1u) << "skipped: silent in the background";
    run(false);
    EXPECT_EQ(host->dialogs.size(), 2u) << "offered when asked";
    // 9.9.10 is the newer one by number but sorts before 9.9.9 as text, so a comparison by text
    // order would take it for older and stay silent.
    host->outcome = offering("9.9.10");
    run(true);
    EXPECT_EQ(host->dialogs.size(), 3u) << "a newer version than the skipped one is offered";
}

TEST_F(PromptRules, update_opens_only_an_https_release_address) {
    host->outcome = offering("9.9.9");
    host->answers = {0};
    run(false);
    // The second offer differs only in its address, plain http on the local machine. The same
    // button is pressed, yet `opened` must still hold just the first address.
    host->outcome = offering("9.9.9", "", "http://127.0.0.1:8000/t.tar.gz");
    host->answers = {0};
    run(false);
    EXPECT_EQ(host->opened, std::vector<std::string>{"https://x.org/t.tar.gz"});
}

TEST_F(PromptRules, notes_are_trimmed_and_cut_at_600_characters) {
    // Notes of nothing but white space count as none: the blank line that would set them off is
    // left out too.
    EXPECT_EQ(update_prompt_message("tolvex", "9.9.9", "0.2.1", "  \n "),
              "tolvex 9.9.9 is now available\u2014you have 0.2.1.");
    EXPECT_EQ(update_prompt_message("tolvex", "9.9.9", "0.2.1", "\n Fixes. \n"),
              "tolvex 9.9.9 is now available\u2014you have 0.2.1.\n\nFixes.");
    const std::string head = "tolvex 9.9.9 is now available\u2014you have 0.2.1.\n\n";
    std::string exactly;
    for (int i = 0; i < 600; ++i)
        exactly += "\u00e9";  // two bytes each: the cut counts characters
    // 600 characters make 1200 bytes here and pass uncut, so the limit is inclusive and a cut by
    // bytes would fail.
    EXPECT_EQ(update_prompt_message("tolvex", "9.9.9", "0.2.1", exactly), head + exactly);
    // With 601 characters the first 600 stay and an ellipsis takes the place of the rest, so the
    // shown notes are 601 characters long.
    EXPECT_EQ(update_prompt_message("tolvex", "9.9.9", "0.2.1", exactly + "x"), head + exactly + "\u2026");
}

TEST_F(PromptRules, an_unwritable_updates_folder_warns_and_the_check_goes_on) {
    {
        const auto blocker = data.path() / "updates";
        // A regular file where the folder belongs stops even a run as root, which a read-only mode
        // would not.
        ASSERT_TRUE(storage::replace_file(data.path(), "updates", "updates.tmp", "a file, not a folder"));
        ASSERT_TRUE(std::filesystem::is_regular_file(blocker));
    }
    host->outcome = FeedCheck{};
    run(false);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "You're up to date!");
    // Only the start of the message is compared, as the reason after it comes from the failed
    // call. One matching record is enough.
    bool warned = false;
    for (const auto& record : logs.records_of(UPDATER_LOG_TARGET))
        warned |= record.level == log::Level::Warn &&
                  record.message.starts_with("updater: cannot keep the prompt's preferences: ");
    EXPECT_TRUE(warned);
}

// The prompt's choices (a skipped version, quiet automatic installs) are read only from a folder and a
// file that are the user's alone: one planted by someone else says nothing and is not written to.
TEST_F(PromptRules, an_updates_folder_that_is_not_the_users_alone_is_refused) {
    const auto folder = data.path() / "updates";
    // Each case starts from a fresh folder and a file with mode 0600 that would be accepted, then
    // `tweak` spoils one thing. The planted file names a skipped version, so reading back default
    // preferences shows that it was not used.
    const auto plant = [&](const std::function<void()>& tweak) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        tolvex::testing::write_file(folder / "prompt.json", R"({"skipped":"9.9.9","automatic":true})");
        std::filesystem::permissions(folder / "prompt.json", std::filesystem::perms(0600));
        tweak();
    };
    // Giving files to another user takes root's rights, so these cases run only then; the ones
    // after this block run for any user.
    if (::geteuid() == 0) {
        plant([&] {
            ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
            ASSERT_EQ(::chown((folder / "prompt.json").c_str(), 4242, 4242), 0);
        });
        EXPECT_EQ(read_prompt_preferences(data.path()), PromptPreferences{});
        const auto written = write_prompt_preferences(data.path(), PromptPreferences{std::nullopt, false});
        // error() may be read only when there is no value, so this stops the test first.
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), "the folder " + folder.string() + " belongs to another user (uid 4242)");
        // The same refusal met through a whole check: it becomes a warning that carries the
        // writer's exact reason.
        host->outcome = FeedCheck{};
        run(true);
        EXPECT_TRUE(logs.contains(log::Level::Warn, UPDATER_LOG_TARGET,
                                  "updater: cannot keep the prompt's preferences: " + written.error()));

        // Only the file changes hands here; the folder stays the user's own, so the file's owner
        // must be checked separately.
        plant([&] { ASSERT_EQ(::chown((folder / "prompt.json").c_str(), 4242, 4242), 0); });
        EXPECT_EQ(read_prompt_preferences(data.path()), PromptPreferences{}) << "another user's file";
    }
    // 0622 lets the group and others write the file while its owner is still right.
    plant([&] { std::filesystem::permissions(folder / "prompt.json", std::filesystem::perms(0622)); });
    EXPECT_EQ(read_prompt_preferences(data.path()), PromptPreferences{}) << "a file others can write";

    // The link leads to the very folder and file that would be accepted in place, so the link
    // itself is the only ground for refusal.
    plant([&] {
        std::filesystem::rename(folder, data.path() / "elsewhere");
        std::filesystem::create_directory_symlink(data.path() / "elsewhere", folder);
    });
    EXPECT_EQ(read_prompt_preferences(data.path()), PromptPreferences{}) << "a link in the folder's place";
    EXPECT_EQ(write_prompt_preferences(data.path(), {}).error(),
              "the folder " + folder.string() + " is a link; only a real folder is used");
    // remove takes away the link and not what it points to, so the real folder has to be deleted
    // separately.
    std::filesystem::remove(folder);
    std::filesystem::remove_all(data.path() / "elsewhere");

    // One of the user's own that others could enter is made private and used.
    plant([&] { std::filesystem::permissions(folder, std::filesystem::perms(0777)); });
    EXPECT_EQ(read_prompt_preferences(data.path()), (PromptPreferences{"9.9.9", true}));
    // The read just above is what narrowed the mode from 0777 to 0700. The mask leaves out the
    // special bits, so only the access bits are compared.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0700));
}

TEST_F(PromptRules, a_refused_configuration_is_logged_with_its_reason) {
    // Plain http in the url is what gets this configuration refused.
    const auto named = data.path() / "kyv-updater.json";
    tolvex::testing::write_file(named, R"({"url":"http://updates.example.org/latest.json","publicKey":"x"})");
    const tolvex::testing::ScopedVariable variable(UPDATER_CONFIG_VARIABLE, named.string());
    host->loads_configuration = true;
    run(false);
    // Even on request a refused configuration opens no dialog, unlike a feed that cannot be
    // reached. The log has the reason as a warning and the outcome as an info record.
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(logs.contains(log::Level::Warn, UPDATER_LOG_TARGET,
                              "updater: url: http://updates.example.org/latest.json is not an https address"));
    EXPECT_TRUE(
        logs.contains(log::Level::Info, UPDATER_LOG_TARGET, "updater: the app does not update here: no prompt"));
}

TEST_F(PromptRules, a_copy_without_a_configuration_does_not_update_here) {
    // The user asked for this check, and still the only expected trace is the info record.
    host->configured = false;
    run(false);
    EXPECT_TRUE(host->dialogs.empty());
    EXPECT_TRUE(
        logs.contains(log::Level::Info, UPDATER_LOG_TARGET, "updater: the app does not update here: no prompt"));
}

}  // namespace
}  // namespace framework::updater
