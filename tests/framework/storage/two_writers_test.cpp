// Two real processes writing one data folder at once: the first to open the store holds its lock and
// writes; the second runs from memory and says so, and its flushes never answer true. Afterwards every
// value either child was told is on the disk reads back.

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "store_test_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

constexpr int VALUES_EACH = 60;

// One child: its pipes, and what it printed.
class Child {
public:
    Child(const std::filesystem::path& folder, const std::string& prefix)
        : Child(folder, STORAGE_TWO_WRITERS_CHILD, {prefix, std::to_string(VALUES_EACH)}) {}
    Child(const std::filesystem::path& folder, std::string program, std::vector<std::string> arguments) {
        int in[2];
        int out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> environment = environment_with_data_folder(folder);
        std::vector<char*> envp;
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{program.data()};
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0) << program;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Child() {
        if (m_in >= 0)
            ::close(m_in);
        ::close(m_out);
    }

    // Reads until `line` was printed (or the child's output ends, or 10 s pass).
    bool wait_for_line(const std::string& line) {
        while (!has_line(line)) {
            pollfd readable{m_out, POLLIN, 0};
            if (::poll(&readable, 1, 10'000) != 1)
                return false;
            char buffer[512];
            const ssize_t got = ::read(m_out, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            m_output.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    void go() { say("go"); }
    // Writes `line` to the child's standard input, which then ends.
    void say(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(m_in);
        m_in = -1;
    }
    // Waits for the end, and takes the rest of the output; the exit status.
    int finish() {
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(m_out, buffer, sizeof buffer)) > 0)
            m_output.append(buffer, static_cast<std::size_t>(got));
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool has_line(const std::string& line) const {
        return ("\n" + m_output).find("\n" + line + "\n") != std::string::npos;
    }
    // The last value a flush said was on the disk; -1 for none.
    int last_kept() const {
        int last = -1;
        std::istringstream lines(m_output);
        std::string word;
        int value = 0;
        while (lines >> word) {
            if (word == "kept" && lines >> value)
                last = value;
        }
        return last;
    }
    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    std::string m_output;
};

TEST(TwoWriters, write_one_data_folder_at_once_and_lose_nothing_either_was_told_is_kept) {
    tolvex::testing::TempFolder folder("tolvex-two-writers");
    Child first(folder.path(), "first");
    ASSERT_TRUE(first.wait_for_line("open")) << first.output();
    Child second(folder.path(), "second");
    ASSERT_TRUE(second.wait_for_line("open")) << second.output();
    first.go();
    second.go();
    EXPECT_EQ(first.finish(), 0) << first.output();
    EXPECT_EQ(second.finish(), 0) << second.output();

    EXPECT_FALSE(first.has_line("in use")) << first.output();
    EXPECT_TRUE(second.has_line("in use")) << "the second says it runs from memory: " << second.output();
    EXPECT_EQ(second.last_kept(), -1) << "and is never told its changes are on the disk";
    EXPECT_EQ(first.last_kept(), VALUES_EACH - 1) << first.output();

    core::mark_engine_thread(true);
    FileStorage store(folder.path());
    for (const Child* child : {&first, &second}) {
        const std::string prefix = child == &first ? "first" : "second";
        for (int i = 0; i <= child->last_kept(); ++i)
            EXPECT_EQ(store.get(prefix + "." + std::to_string(i)), std::to_string(i)) << prefix << " " << i;
        if (child->last_kept() >= 0) {
            const auto large = store.get(prefix + ".large");
            ASSERT_TRUE(large.has_value()) << prefix;
            EXPECT_GE(std::stoi(large->substr(0, large->find(':'))), child->last_kept());
        }
    }
    EXPECT_FALSE(store.get("second.0").has_value()) << "nothing of the second reached the disk";
    core::mark_engine_thread(false);
}

// A store that could not read the small file takes a change of a key it never read; when it reads the
// file later, the change is laid over it only when no other copy wrote the file after the change was
// made: a value another copy wrote since is newer than a change that never saw the store. Told by the
// small file's mark when the blind store could look at it, else by its time.
struct BlindCase {
    const char* name;
    bool is_written_after;  // the other copy writes after the blind change, or before it
    bool is_unmarked;       // the blind store cannot even read the small file's status
};

const BlindCase BLIND_CASES[] = {
    {"a_later_write_of_the_other_copy_wins", true, false},
    {"the_blind_change_wins_over_an_earlier_write", false, false},
    {"a_later_write_wins_when_only_the_time_tells", true, true},
    {"the_blind_change_wins_when_only_the_time_tells", false, true},
};

class BlindChange : public ::testing::TestWithParam<BlindCase> {
protected:
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }

    // The other copy of the program, here: it opens the store, writes and quits.
    void write_as_the_other_copy(const std::filesystem::path& folder) {
        FileStorage other(folder);
        ASSERT_TRUE(other.set("tolvex.settings", "other").has_value());
        ASSERT_TRUE(other.set("tolvex.other", "x").has_value());
        ASSERT_TRUE(other.flush(std::chrono::seconds(10)));
    }
};

// A file time is the coarse clock's: the blind change must come on a later tick than the earlier write
// for the time to tell them apart.
void wait_for_the_clock_to_pass(const std::filesystem::path& file) {
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The coarse clock lags the precise one by less than its resolution: once the precise clock stands two
    // ticks past the file's time, the coarse one has passed it.
    timespec tick{};
    ASSERT_EQ(::clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
    const auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    const std::int64_t passed = nanoseconds(status.st_ctim) + 2 * nanoseconds(tick);
    const timespec until{static_cast<time_t>(passed / 1'000'000'000), static_cast<long>(passed % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    ASSERT_GT(nanoseconds(now), nanoseconds(status.st_ctim));
}

TEST_P(BlindChange, a_change_made_blind_never_replaces_a_value_written_after_it) {
    tolvex::testing::TempFolder folder("tolvex-blind-change");
    {
        FileStorage first(folder.path());
        ASSERT_TRUE(first.set("tolvex.settings", "kept").has_value());
        ASSERT_TRUE(first.flush(std::chrono::seconds(10)));
    }
    if (!GetParam().is_written_after) {
        write_as_the_other_copy(folder.path());
        wait_for_the_clock_to_pass(folder.path() / FILE_NAME);
    }
    Child blind(folder.path(), STORAGE_BLIND_CHANGE_CHILD,
                {"tolvex.settings", "blind", GetParam().is_unmarked ? "unmarked" : "marked"});
    ASSERT_TRUE(blind.wait_for_line("changed")) << blind.output();
    if (GetParam().is_written_after)
        write_as_the_other_copy(folder.path());
    blind.say("read");
    EXPECT_EQ(blind.finish(), 0) << blind.output();

    const std::string expected = GetParam().is_written_after ? "other" : "blind";
    EXPECT_TRUE(blind.has_line("reads " + expected)) << blind.output();
    // A blind change that gave way was not kept: its flush cannot say so.
    EXPECT_TRUE(blind.has_line(GetParam().is_written_after ? "flushed 0" : "flushed 1")) << blind.output();
    FileStorage after(folder.path());
    EXPECT_EQ(after.get("tolvex.settings"), expected);
    EXPECT_EQ(after.get("tolvex.other"), "x") << "the other copy's other changes stay either way";
}

INSTANTIATE_TEST_SUITE_P(Storage, BlindChange, ::testing::ValuesIn(BLIND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::storage
