// Application life between processes, with the helper program: a second launch hands its arguments
// to the first, which hears them as the second-instance event, and exits with 0; a lock left by a
// killed instance does not block the next; SIGTERM or SIGINT end the program through its quit hooks.

#include "engine_test.h"
#include "private_session_bus.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

using tolvex::testing::read_file;
using tolvex::testing::run_process;
using tolvex::testing::spin_until;
using tolvex::testing::TempFolder;
using tolvex::testing::wait_for_line;

const QString HELPER = QStringLiteral(DESKTOP_TEST_HELPER);

TEST(SingleInstance, a_second_launch_reaches_the_first_and_exits_with_zero) {
    TempFolder data("tolvex-instance");
    const QString folder = QString::fromStdString(data.path().string());
    QProcess first;
    first.start(HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(first, "first"), "first");

    const auto second = run_process(HELPER, {"single-instance", folder, "--play", "two words"},
                                    QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(second.has_finished);
    EXPECT_EQ(second.exit_status, QProcess::NormalExit);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.out, "forwarded\n");

    EXPECT_EQ(wait_for_line(first, "second instance"), "second instance [--play] [two words]");
    ASSERT_TRUE(spin_until([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(SingleInstance, a_lock_left_by_a_killed_instance_does_not_block_the_next_launch) {
    TempFolder data("tolvex-instance");
    const QString folder = QString::fromStdString(data.path().string());
    QProcess crashed;
    crashed.start(HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(crashed, "first"), "first");
    crashed.kill();
    crashed.waitForFinished(5000);

    QProcess next;
    next.start(HELPER, {"single-instance", folder});
    EXPECT_EQ(wait_for_line(next, "first"), "first");
    next.kill();
    next.waitForFinished(5000);
}

class QuitSignal : public testing::TestWithParam<int> {};

TEST_P(QuitSignal, runs_the_quit_hooks_and_exits_cleanly) {
    TempFolder folder("tolvex-quit");
    const auto record = folder / "quit.txt";
    QProcess program;
    program.start(HELPER, {"quit-hooks", QString::fromStdString(record.string())});
    ASSERT_EQ(wait_for_line(program, "ready"), "ready");

    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(spin_until([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(read_file(record), "quit event\nthreads joined\nstorage flushed\n");
}

INSTANTIATE_TEST_SUITE_P(ApplicationLife, QuitSignal, testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return info.param == SIGTERM ? std::string("sigterm") : std::string("sigint");
});

}  // namespace
