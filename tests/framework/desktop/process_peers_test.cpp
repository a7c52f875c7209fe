// Application life between processes, with the helper program: a second launch hands its arguments
// to the first, which hears them as the second-instance event, and exits with 0; a lock left by a
// killed instance does not block the next; a data folder whose path is too long for a socket still
// works when another user took the names a shared folder would offer; a lock file that is not the
// user's alone is not used; a parent swapped for a link after the start changes nothing; a data folder
// that is a link or another user's is refused with the data folder's sentence; SIGTERM or SIGINT end the
// program through its quit hooks.

#include "engine_test.h"
#include "framework/desktop/single_instance.h"
#include "private_session_bus.h"
#include "support/temp_folder.h"
#include "support/tmpfs_folder.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// The first instance's folder is moved away and a link to another folder holding the same names put in
// its place: the first still answers at the folder it opened, and on its way out removes its own lock and
// socket, not the names the link leads to.
TEST(SingleInstance, a_parent_swapped_for_a_link_after_the_start_changes_nothing) {
    TempFolder root("tolvex-instance");
    const auto data = root / "parent" / "data";
    std::filesystem::create_directories(data);
    QProcess first;
    first.start(DESKTOP_HELPER, {"single-instance", QString::fromStdString(data.string())});
    ASSERT_EQ(wait_for_line(first, "first"), "first");
    EXPECT_TRUE(std::filesystem::is_socket(data / "instance.socket"));

    const auto decoy = root / "decoy" / "data";
    std::filesystem::create_directories(decoy);
    tolvex::testing::write_file(decoy / "instance.lock", "decoy");
    tolvex::testing::write_file(decoy / "instance.socket", "decoy");
    std::filesystem::rename(root / "parent", root / "moved");
    std::filesystem::create_directory_symlink(root / "decoy", root / "parent");

    const auto moved = root / "moved" / "data";
    const auto second = run_process(DESKTOP_HELPER, {"single-instance", QString::fromStdString(moved.string()), "--x"},
                                    QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(second.out, "forwarded\n") << second.err;
    EXPECT_EQ(wait_for_line(first, "second instance"), "second instance [--x]");
    ASSERT_TRUE(spin_until([&] { return first.state() == QProcess::NotRunning; }));
    EXPECT_EQ(read_file(decoy / "instance.lock"), "decoy");
    EXPECT_EQ(read_file(decoy / "instance.socket"), "decoy");
    EXPECT_FALSE(std::filesystem::exists(moved / "instance.lock"));
    EXPECT_FALSE(std::filesystem::exists(moved / "instance.socket"));
}

struct UnsafeLockCase {
    std::string_view name;
    bool needs_root;
    // Plants the unsafe lock file; the reason the warning gives.
    std::string (*plant)(const std::filesystem::path& lock);
};

const UnsafeLockCase UNSAFE_LOCK_CASES[] = {
    {"a_link", false,
     [](const std::filesystem::path& lock) {
         tolvex::testing::write_file(lock.string() + ".target", "planted");
         std::filesystem::create_symlink(lock.string() + ".target", lock);
         return lock.string() + " is a link";
     }},
    {"others_can_write", false,
     [](const std::filesystem::path& lock) {
         tolvex::testing::write_file(lock, "planted");
         ::chmod(lock.c_str(), 0666);
         return lock.string() + " can be written by others";
     }},
    {"another_users", true,
     [](const std::filesystem::path& lock) {
         tolvex::testing::write_file(lock, "planted");
         EXPECT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
         return lock.string() + " belongs to another user (uid 65534)";
     }},
};

class UnsafeLockFile : public ::testing::TestWithParam<UnsafeLockCase> {};

// Never locked, written or followed: the socket alone keeps one copy running.
TEST_P(UnsafeLockFile, is_left_alone_and_the_socket_guards) {
    if (GetParam().needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder data("tolvex-instance");
    const auto lock = data / "instance.lock";
    const std::string reason = GetParam().plant(lock);
    const QString folder = QString::fromStdString(data.path().string());
    QProcess first;
    first.start(DESKTOP_HELPER, {"single-instance", folder});
    ASSERT_EQ(wait_for_line(first, "first"), "first");

    const auto second =
        run_process(DESKTOP_HELPER, {"single-instance", folder, "--next"}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(second.out, "forwarded\n");
    EXPECT_NE(second.err.find("single instance: cannot take the instance lock in " + data.path().string() + " (" +
                              reason + ")"),
              std::string::npos)
        << second.err;
    ASSERT_TRUE(spin_until([&] { return first.state() == QProcess::NotRunning; }));
    const auto planted = std::filesystem::is_symlink(lock) ? std::filesystem::path(lock.string() + ".target") : lock;
    EXPECT_EQ(read_file(planted), "planted");
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, UnsafeLockFile, ::testing::ValuesIn(UNSAFE_LOCK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedDataFolderCase {
    std::string_view name;
    bool needs_root;
    // Makes `data` unusable, the instance given the folder's handle from before or only its path; the
    // sentence it is refused with, and the folder where nothing may be written.
    struct Planted {
        framework::core::FolderHandle folder;
        std::string refusal;
        std::filesystem::path untouched;
    };
    Planted (*plant)(const std::filesystem::path& data);
};

const RefusedDataFolderCase REFUSED_DATA_FOLDER_CASES[] = {
    {"a_link", false,
     [](const std::filesystem::path& data) {
         const std::filesystem::path target = data.string() + ".target";
         std::filesystem::create_directory(target);
         std::filesystem::create_directory_symlink(target, data);
         return RefusedDataFolderCase::Planted{
             framework::core::FolderHandle(-1, data),
             "the data folder " + data.string() + " is a link; only a real folder is used", target};
     }},
    {"given_to_another_user_after_the_start", true,
     [](const std::filesystem::path& data) {
         std::filesystem::create_directory(data);
         framework::core::FolderHandle opened(::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), data);
         EXPECT_EQ(::chown(data.c_str(), 65534, 65534), 0);
         return RefusedDataFolderCase::Planted{
             std::move(opened), "the data folder " + data.string() + " belongs to another user (uid 65534)", data};
     }},
};

class RefusedDataFolder : public ::testing::TestWithParam<RefusedDataFolderCase> {};

TEST_P(RefusedDataFolder, takes_no_lock_and_says_why) {
    if (GetParam().needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    TempFolder root("tolvex-instance");
    auto planted = GetParam().plant(root / "data");
    framework::desktop::SingleInstance instance(std::move(planted.folder));
    const auto role = instance.claim({});
    ASSERT_FALSE(role.has_value());
    EXPECT_EQ(role.error().message, planted.refusal);
    EXPECT_TRUE(std::filesystem::is_empty(planted.untouched));
}

INSTANTIATE_TEST_SUITE_P(SingleInstance, RefusedDataFolder, ::testing::ValuesIn(REFUSED_DATA_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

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

// A disk that takes no writes still starts the program: a full one still takes the lock's empty file and
// the socket's name, so the lock guards as ever; on a read-only one nothing can guard.
const LocklessCase LOCKLESS_CASES[] = {
    {"on_a_full_disk_the_lock_still_guards", false, "forwarded"},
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

// A quit hook that never returns holds the process only for the quit's bound: then the step is logged,
// the last words run and the process ends with the quit's exit code.
TEST(QuitBound, ends_a_process_whose_quit_hook_never_returns) {
    TempFolder folder("tolvex-stuck-quit");
    const auto record = folder / "quit.txt";
    QProcess program;
    program.start(DESKTOP_HELPER, {"stuck-quit", QString::fromStdString(record.string())});
    ASSERT_EQ(wait_for_line(program, "ready"), "ready");

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(spin_until([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(read_file(record), "quit event\nlast words\n");
    const std::string said = program.readAllStandardError().toStdString();
    EXPECT_NE(said.find("quit: the quit hook `stuck` still ran 300 ms after the quit began; the program ends now"),
              std::string::npos)
        << said;
}

// The updater installed a version and asked for the restart, then the quit ran out of time: the bound still
// restarts into the new version (the same process, with the same arguments), after the last words.
TEST(QuitBound, still_restarts_into_an_installed_version_when_it_ends_the_process) {
    TempFolder folder("tolvex-stuck-restart");
    const auto record = folder / "quit.txt";
    const auto next_version = folder / "next-version";
    tolvex::testing::write_file(next_version, "#!/bin/sh\necho \"restarted as $$: $*\" >> \"$2\"\n");
    std::filesystem::permissions(next_version, std::filesystem::perms::owner_all);
    QProcess program;
    program.start(DESKTOP_HELPER, {"stuck-restart", QString::fromStdString(record.string()),
                                   QString::fromStdString(next_version.string())});
    ASSERT_EQ(wait_for_line(program, "ready"), "ready");
    const auto pid = static_cast<pid_t>(program.processId());

    ::kill(pid, SIGTERM);
    ASSERT_TRUE(spin_until([&] { return program.state() == QProcess::NotRunning; }));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(read_file(record), "quit event\nlast words\nrestarted as " + std::to_string(pid) + ": stuck-restart " +
                                     record.string() + " " + next_version.string() + "\n");
    const std::string said = program.readAllStandardError().toStdString();
    EXPECT_NE(said.find("restarting into " + next_version.string()), std::string::npos) << said;
}

}  // namespace
