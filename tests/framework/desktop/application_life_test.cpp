// Application life in one process: quit modes by their configuration words, the quit request's
// order (listeners, then hooks last-added first, then the loop's end), and the message a later launch
// sends to the running instance.

#include "framework/desktop/application_life.h"

#include "engine_test.h"
#include "framework/desktop/instance_message.h"
#include "framework/desktop/quit_bound.h"
#include "framework/desktop/quit_mode.h"
#include "framework/log/log.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace framework::desktop;
using tolvex::testing::spin_until;

struct QuitModeCase {
    std::string_view name;
    std::string_view text;
    std::optional<QuitMode> mode;
};

const QuitModeCase QUIT_MODE_CASES[] = {
    {"platform", "platform", QuitMode::Platform},
    {"last_window_closed", "lastWindowClosed", QuitMode::LastWindowClosed},
    {"explicit", "explicit", QuitMode::ExplicitQuit},
    {"unknown_word", "never", std::nullopt},
    {"other_case", "Explicit", std::nullopt},
    {"empty", "", std::nullopt},
};

class QuitModeText : public ::testing::TestWithParam<QuitModeCase> {};

TEST_P(QuitModeText, reads_only_the_three_configuration_words) {
    const auto& row = GetParam();
    EXPECT_EQ(quit_mode_from_text(row.text), row.mode);
    // A word that names a mode must also be the word quit_mode_text gives back, so a mode added to
    // or renamed in one direction alone fails here.
    if (row.mode) {
        EXPECT_EQ(quit_mode_text(*row.mode), row.text);
    }
}

INSTANTIATE_TEST_SUITE_P(ApplicationLife, QuitModeText, ::testing::ValuesIn(QUIT_MODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag belongs to QGuiApplication and is shared by the whole process, so the steps build on
// each other: ExplicitQuit clears it first, which lets the next check prove that LastWindowClosed
// sets it again. The last step leaves it true for the tests that run afterwards.
TEST(QuitMode, explicit_keeps_the_program_when_its_last_window_closes) {
    apply_quit_mode(QuitMode::ExplicitQuit);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    apply_quit_mode(QuitMode::LastWindowClosed);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    apply_quit_mode(QuitMode::Platform);
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
}

// Writes down what happens, in order, in steps. The callback given to life stands in for the end
// of the event loop: it notes the step and keeps the exit code, and the test process goes on. life
// has to be declared last, because its callback writes to the two members above it, which are then
// built before it and destroyed after it.
class Quitting : public tolvex::testing::EngineThreadTest {
protected:
    std::vector<std::string> steps;
    // Empty until the callback has run, so the tests can wait on it to know that a requested quit
    // is through.
    std::optional<int> exit_code;
    ApplicationLife life{[this](int code) {
        steps.push_back("loop ended");
        exit_code = code;
    }};
};

TEST_F(Quitting, a_request_tells_listeners_then_runs_hooks_last_added_first_then_ends_the_loop) {
    life.add_listener([this](const AppEvent& event) {
        if (event.kind == AppEventKind::Quit)
            steps.push_back("quit event");
    });
    // Storage is added before threads, yet flushed after they are joined: running hooks in reverse
    // lets a later part, which may still use an earlier one, stop first.
    life.add_quit_hook("storage", [this] { steps.push_back("storage flushed"); });
    life.add_quit_hook("threads", [this] { steps.push_back("threads joined"); });

    life.request_quit(7);
    EXPECT_TRUE(steps.empty()) << "the request is queued, not run inside the call";
    ASSERT_TRUE(spin_until([&] { return exit_code.has_value(); }));

    EXPECT_EQ(steps, (std::vector<std::string>{"quit event", "threads joined", "storage flushed", "loop ended"}));
    EXPECT_EQ(exit_code, 7);
    EXPECT_TRUE(life.is_quitting());
}

// The first request wins: the exit code stays 0 although 1 is asked for next. Draining the events
// gives a second queued quit the chance to show itself before anything is counted, and the direct
// call to run_quit_hooks must find nothing left to run.
TEST_F(Quitting, hooks_run_once_even_when_asked_again) {
    int runs = 0;
    life.add_quit_hook("count", [&] { ++runs; });
    life.request_quit(0);
    life.request_quit(1);
    ASSERT_TRUE(spin_until([&] { return exit_code.has_value(); }));
    tolvex::testing::drain_events();
    life.run_quit_hooks();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "loop ended"), 1);
}

TEST_F(Quitting, a_failing_hook_is_logged_and_the_others_still_run) {
    framework::log::Capture capture;
    life.add_quit_hook("storage", [this] { steps.push_back("storage flushed"); });
    // Added last, so it runs first: the storage step can only be recorded if the exception is
    // caught inside the run and the run goes on.
    life.add_quit_hook("broken", [] { throw std::runtime_error("disk gone"); });
    // Called directly and without a request, the hooks run inside the call and the loop is not
    // ended, so steps holds no "loop ended".
    life.run_quit_hooks();
    EXPECT_EQ(steps, std::vector<std::string>{"storage flushed"});
    EXPECT_TRUE(
        capture.contains(framework::log::Level::Error, "framework::desktop", "quit hook `broken` failed: disk gone"));
}

TEST_F(Quitting, a_removed_listener_or_hook_is_not_called) {
    const auto listener = life.add_listener([this](const AppEvent&) { steps.push_back("listener"); });
    const auto hook = life.add_quit_hook("gone", [this] { steps.push_back("hook"); });
    life.remove_listener(listener);
    life.remove_quit_hook(hook);
    // Listener and hook would both write to steps, so one empty list after the event and the hook
    // run shows that neither was called.
    life.emit_event(AppEvent{AppEventKind::SecondInstance, {"--x"}});
    life.run_quit_hooks();
    EXPECT_TRUE(steps.empty());
}

// The id of the second listener is known only after the first has been added, so the first
// captures the variable by reference and reads it when the event comes. The removal happens while
// emit_event is still going through its listeners, so a listener's place in the list at the start
// of the event is not enough for it to be called.
TEST_F(Quitting, a_listener_removed_by_an_earlier_listener_misses_that_event) {
    ApplicationLife::ListenerId second = 0;
    life.add_listener([&](const AppEvent&) {
        steps.push_back("first");
        life.remove_listener(second);
    });
    second = life.add_listener([this](const AppEvent&) { steps.push_back("second"); });
    life.emit_event(AppEvent{AppEventKind::Reopen, {}});
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
}

TEST_F(Quitting, the_hook_observer_hears_each_hook_before_it_runs) {
    life.set_hook_observer([this](const std::string& name) { steps.push_back("about to run " + name); });
    life.add_quit_hook("storage", [this] { steps.push_back("storage flushed"); });
    life.add_quit_hook("threads", [this] { steps.push_back("threads joined"); });
    life.run_quit_hooks();
    EXPECT_EQ(steps, (std::vector<std::string>{"about to run threads", "threads joined", "about to run storage",
                                               "storage flushed"}));
}

// -- The quit's bound (a whole process held by a hook that never returns: process_peers_test.cpp).

TEST(QuitBound, past_the_bound_the_last_words_run_and_the_process_ends_with_the_latest_exit_code) {
    std::promise<std::string> ended;
    std::vector<std::string> said;
    std::mutex said_lock;
    framework::log::Capture capture;
    // The test's thread blocks in wait_for below, so the bound has to call these two functions
    // from another thread; that is why said has a lock and the end is passed on through a promise.
    // Everything they capture is declared before the bound and so outlives it.
    QuitBound bound(
        std::chrono::milliseconds(20),
        [&] {
            std::lock_guard lock(said_lock);
            said.push_back("last words");
        },
        [&](int code) { ended.set_value("ended with " + std::to_string(code)); });
    // The first arm starts the 20 ms, step names what the log line will say still ran, and the
    // second arm changes only the exit code, from the default to 3.
    bound.arm();
    bound.step("the quit hook `audio`");
    bound.arm(3);  // the loop's exit code, once it ended: the bound keeps its start
    auto result = ended.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), "ended with 3");
    std::lock_guard lock(said_lock);
    EXPECT_EQ(said, std::vector<std::string>{"last words"});
    EXPECT_TRUE(capture.contains(framework::log::Level::Error, "framework::desktop",
                                 "quit: the quit hook `audio` still ran 20 ms after the quit began; the program "
                                 "ends now"));
}

// One bound is armed for an hour and destroyed at once; the other has no time at all but is never
// armed. Neither may call its ending function, not even while it is destroyed, and the inner
// braces make both destructors run before the count is read.
TEST(QuitBound, a_quit_that_ends_in_time_or_never_begins_ends_nothing) {
    int ends = 0;
    {
        QuitBound armed(
            std::chrono::hours(1), [] {}, [&](int) { ++ends; });
        armed.arm();
    }
    {
        QuitBound idle(
            std::chrono::milliseconds(0), [] {}, [&](int) { ++ends; });
    }
    EXPECT_EQ(ends, 0);
}

// -- The message of a later launch.

TEST(InstanceMessage, any_argument_survives_the_round_trip) {
    // A message holds one argument per line, so an empty argument, a line break and a percent sign
    // are the ones that could be lost, split or decoded wrongly on the way.
    const std::vector<std::string> arguments = {"", "two words", "line\nbreak", "100%", "a/b?c=d&e", "Ünïcødé ♫"};
    const auto parsed = parse_instance_message(encode_instance_message(arguments), 64 * 1024, 256);
    EXPECT_EQ(parsed.state, InstanceMessageState::Complete);
    EXPECT_EQ(parsed.arguments, arguments);
}

struct MessageCase {
    std::string_view name;
    std::string bytes;
    // Incomplete is for bytes that are a proper beginning so far, even none at all; Malformed is
    // for those that no further bytes could mend.
    InstanceMessageState state;
};

const MessageCase MESSAGE_CASES[] = {
    {"nothing_yet", "", InstanceMessageState::Incomplete},
    {"half_a_header", "instance-mes", InstanceMessageState::Incomplete},
    {"no_end_line_yet", "instance-message 1\na x\n", InstanceMessageState::Incomplete},
    {"empty_argument_list", "instance-message 1\nend\n", InstanceMessageState::Complete},
    {"another_header", "hello\nend\n", InstanceMessageState::Malformed},
    {"unknown_line", "instance-message 1\nrm -rf\nend\n", InstanceMessageState::Malformed},
    {"bytes_after_the_end", "instance-message 1\nend\nextra", InstanceMessageState::Malformed},
    {"three_arguments_at_a_cap_of_two", "instance-message 1\na 1\na 2\na 3\nend\n", InstanceMessageState::Malformed},
    {"more_bytes_than_the_cap", "instance-message 1\na " + std::string(100, 'x') + "\nend\n",
     InstanceMessageState::Malformed},
};

class InstanceMessageParse : public ::testing::TestWithParam<MessageCase> {};

TEST_P(InstanceMessageParse, is_strict_and_capped) {
    // The caps are 64 bytes and two arguments, and each cap has a row that breaks it alone. Three
    // short arguments make 19 + 12 + 4 = 35 bytes, so only their number is too high; the single
    // argument of 100 letters makes 126 bytes, so only the size is.
    EXPECT_EQ(parse_instance_message(GetParam().bytes, 64, 2).state, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(ApplicationLife, InstanceMessageParse, ::testing::ValuesIn(MESSAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
