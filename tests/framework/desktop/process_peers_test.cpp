// Application life between processes, with the helper program: a second launch hands its arguments
// to the first, which hears them as the second-instance event, and exits with 0; a lock left by a
// killed instance does not block the next; a data folder whose path is too long for a socket still
// works when another user took the names a shared folder would offer; SIGTERM or SIGINT end the
// program through its quit hooks.

#include "engine_test.h"
#include "private_session_bus.h"
#include "support/temp_folder.h"
#include "support/tmpfs_folder.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using tolvex::testing::read_file;
using tolvex::testing::run_process;
using tolvex::testing::spin_until;
using tolvex::testing::TempFolder;
using tolvex::testing::wait_for_line;

const QString DESKTOP_HELPER = QStringLiteral(DESKTOP_TEST_HELPER);

TEST(SingleInstance, a_second_launch_reaches_the_first_and_exits_with_zero) {
    TempFolder data("tolvex-instance");
    const QString folder = QString::fromStdString(data.path().string());
    QProcess first;
    first.start(DESKTOP_HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(first, "first"), "first");

    const auto second = run_process(DESKTOP_HELPER, {"single-instance", folder, "--play", "two words"},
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
    crashed.start(DESKTOP_HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(crashed, "first"), "first");
    crashed.kill();
    crashed.waitForFinished(5000);

    QProcess next;
    next.start(DESKTOP_HELPER, {"single-instance", folder});
    EXPECT_EQ(wait_for_line(next, "first"), "first");
    next.kill();
    next.waitForFinished(5000);
}

enum class RuntimeFolder { Unset, SharedWithOthers, Private };

struct LongPathCase {
    std::string_view name;
    RuntimeFolder runtime;
};

const LongPathCase LONG_PATH_CASES[] = {
    {"without_a_runtime_folder", RuntimeFolder::Unset},
    {"with_a_runtime_folder_others_can_write", RuntimeFolder::SharedWithOthers},
    {"with_a_private_runtime_folder", RuntimeFolder::Private},
};

class LongDataFolder : public ::testing::TestWithParam<LongPathCase> {};

TEST_P(LongDataFolder, still_gets_one_instance_when_the_shared_names_are_taken) {
    TempFolder root("tolvex-instance");
    const auto data = root / std::string(120, 'd');
    const auto temp = root / "tmp";
    const auto runtime = root / "run";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(temp);
    std::filesystem::create_directories(runtime);
    ::chmod(data.c_str(), 0700);
    ::chmod(runtime.c_str(), GetParam().runtime == RuntimeFolder::Private ? 0700 : 0777);
    // Another user takes the name a fixed scheme would use in the shared temporary folder.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(data.string()), QCryptographicHash::Sha256).toHex();
    std::filesystem::create_directories(temp / ("instance-" + digest.left(24).toStdString() + ".socket"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", QString::fromStdString(temp.string()));
    environment.remove("XDG_RUNTIME_DIR");
    if (GetParam().runtime != RuntimeFolder::Unset)
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    const QString folder = QString::fromStdString(data.string());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(DESKTOP_HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(first, "first"), "first");

    const auto second = run_process(DESKTOP_HELPER, {"single-instance", folder, "--next"}, environment);
    ASSERT_TRUE(second.has_finished);
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.out, "forwarded\n");
    EXPECT_EQ(wait_for_line(first, "second instance"), "second instance [--next]");
    ASSERT_TRUE(spin_until([&] { return first.state() == QProcess::NotRunning; }));

    // The socket's folder is recorded in the data folder, and is the runtime folder only when private.
    const std::string recorded = read_file(data / "instance.socket-folder");
    ASSERT_FALSE(recorded.empty());
    const std::filesystem::path socket_folder(recorded.substr(0, recorded.size() - 1));
    if (GetParam().runtime == RuntimeFolder::Private)
        EXPECT_EQ(socket_folder, runtime);
    else
        EXPECT_EQ(socket_folder.parent_path(), temp);
    struct stat status {};
    ASSERT_EQ(::stat(socket_folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((data / "instance.socket-folder").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, LongDataFolder, ::testing::ValuesIn(LONG_PATH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct LocklessCase {
    std::string_view name;
    bool is_read_only;        // else full
    std::string_view second;  // what a second launch says
};

// A folder where the lock file cannot be written still starts the program: the socket alone guards it
// where it can be made (a full disk still takes its name), and nothing does where it cannot.
const LocklessCase LOCKLESS_CASES[] = {
    {"on_a_full_disk_the_socket_alone_guards", false, "forwarded"},
    {"on_a_read_only_disk_nothing_guards", true, "first"},
};

class LocklessFolder : public ::testing::TestWithParam<LocklessCase> {};

TEST_P(LocklessFolder, starts_the_first_launch) {
    tolvex::testing::TmpfsFolder data;
    if (!data.is_mounted())
        GTEST_SKIP() << data.why_not();
    ASSERT_TRUE(GetParam().is_read_only ? data.make_read_only() : data.fill());
    const QString folder = QString::fromStdString(data.path().string());
    QProcess first;
    first.start(DESKTOP_HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(first, "first"), "first");

    const auto second = run_process(DESKTOP_HELPER, {"single-instance", folder, "--next"},
                                    QProcessEnvironment::systemEnvironment(), 3000);
    EXPECT_EQ(second.out.substr(0, second.out.find('\n')), GetParam().second) << second.out;
    first.kill();
    first.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, LocklessFolder, ::testing::ValuesIn(LOCKLESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class QuitSignal : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignal, runs_the_quit_hooks_and_exits_cleanly) {
    TempFolder folder("tolvex-quit");
    const auto record = folder / "quit.txt";
    QProcess program;
    program.start(DESKTOP_HELPER, {"quit-hooks", QString::fromStdString(record.string())});
    ASSERT_EQ(wait_for_line(program, "ready"), "ready");

    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(spin_until([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(read_file(record), "quit event\nthreads joined\nstorage flushed\n");
}

INSTANTIATE_TEST_SUITE_P(ApplicationLife, QuitSignal, ::testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return info.param == SIGTERM ? std::string("sigterm") : std::string("sigint");
});

}  // namespace
