// Kills a writing child process at random moments and checks after each kill that "storage.json" parses,
// that every file of its own it names is there whole, and that it holds the last value the child had seen
// reach the disk, or a later one it wrote.

#include "framework/storage/store_file.h"
#include "store_test_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

constexpr int KILLS = 200;
// Up to this long after its start (or its first report) the child is killed; long enough for several
// writes, short enough to keep the whole test within seconds.
constexpr int MAX_LIFETIME_US = 50'000;

struct ChildRun {
    std::vector<unsigned long long> flushed;  // the values the child reported on the disk, in order
};

// Starts the child and kills it `lifetime_us` later; with `after_first_report`, the time counts from the
// child's first report instead of its start, so that also a slow start (a sanitizer build) gets kills in the
// middle of its writes.
ChildRun run_child_and_kill(const std::filesystem::path& folder, int lifetime_us, bool after_first_report) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);

    std::vector<std::string> environment = environment_with_data_folder(folder);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = STORAGE_CRASH_CHILD;
    char* argv[] = {program.data(), nullptr};

    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    EXPECT_EQ(spawned, 0) << program;

    std::string output;
    char buffer[4096];
    ssize_t got = 0;
    if (after_first_report) {
        pollfd readable{pipe_fds[0], POLLIN, 0};
        if (::poll(&readable, 1, 10'000) == 1 && (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<std::size_t>(got));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(lifetime_us));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with status " << status;

    while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);

    ChildRun run;
    std::istringstream lines(output);
    unsigned long long value = 0;
    while (lines >> value)
        run.flushed.push_back(value);
    return run;
}

TEST(StorageCrash, a_kill_at_any_moment_leaves_the_last_flushed_value_or_a_later_one) {
    tolvex::testing::TempFolder folder("tolvex-crash");
    const auto seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lifetime(0, MAX_LIFETIME_US);

    unsigned long long last_flushed = 0;
    unsigned long long previous_counter = 0;  // what the file held before this run; the child goes on from it
    int interrupted_writes = 0;               // kills that left a temporary file: they hit a write
    for (int kill = 0; kill < KILLS; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        auto run = run_child_and_kill(folder.path(), lifetime(random), kill % 2 == 1);
        unsigned long long newest_known = previous_counter;
        if (!run.flushed.empty()) {
            last_flushed = run.flushed.back();
            newest_known = std::max(newest_known, last_flushed);
        }

        auto file = folder.path() / FILE_NAME;
        if (std::filesystem::exists(folder.path() / TEMPORARY_NAME))
            ++interrupted_writes;
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(last_flushed, 0u) << "a flushed value was lost with the whole file";
            continue;
        }
        auto values = decode_store(tolvex::testing::read_file(file));
        ASSERT_TRUE(values.has_value()) << values.error();
        std::set<std::string> named;
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : *values) {
            if (value.text) {
                texts[key] = *value.text;
                continue;
            }
            named.insert(value.file);
            texts[key] = tolvex::testing::read_file(folder.path() / VALUES_FOLDER / value.file);
            ASSERT_EQ(texts[key].size(), value.bytes) << "a named file is not whole: " << value.file;
        }
        auto counter = std::stoull(texts.at("crash.counter"));
        // The child waits for every third value, so at most three newer values can be on the disk unreported.
        ASSERT_GE(counter, last_flushed);
        ASSERT_LE(counter, newest_known + 3);
        previous_counter = counter;
        // The child sets the blob after the counter, and a write may fall between the two; a flushed value
        // has both on the disk.
        auto blob_entry = texts.find("crash.blob");
        auto blob = blob_entry == texts.end() ? 0 : std::stoull(blob_entry->second);
        ASSERT_GE(blob, last_flushed);
        ASSERT_LE(blob, counter);
        // A kill leaves at most the file of a write it cut short and one the last write no longer names;
        // the next start removes both.
        std::size_t unnamed = 0;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() / VALUES_FOLDER, ignored))
            unnamed += named.contains(entry.path().filename().string()) ? 0 : 1;
        ASSERT_LE(unnamed, 2u);
    }
    EXPECT_GT(last_flushed, 0u) << "the child never got a write to the disk before it was killed";
    RecordProperty("interrupted_writes", interrupted_writes);
}

}  // namespace
}  // namespace framework::storage
