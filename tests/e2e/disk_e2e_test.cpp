// The real program on a data disk that takes no writes: a full tmpfs and a read-only one (both need root
// for the mount, and are skipped without it), a FIFO under the store's file name, and a data folder that
// cannot be made. The window comes up, the user is told once that changes cannot be kept, and once the
// disk takes writes again that they are kept; a FIFO never holds the start in open(); a kill -9 loses
// nothing the disk had.

#include "e2e/app_process.h"
#include "support/temp_folder.h"
#include "support/tmpfs_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* CANNOT_KEEP = "Your changes can't be kept for now: the disk takes no more writes.";
constexpr const char* WRITTEN_AGAIN = "the app's storage is written to";
constexpr const char* SET_ASIDE = "Tolvex's storage file was not a plain file.";

// One track, current, so the start writes its position at once: the first change of the run.
const nlohmann::json QUEUED_TRACK = {
    {"id", "a"}, {"source", "local"}, {"title", "A"}, {"locator", "/nowhere/a.flac"}, {"duration_ms", 100000}};

class DiskEndToEnd : public EndToEndTest {
protected:
    QProcessEnvironment environment_for(const fs::path& data) const {
        return app_environment(
            *s_x, {.data_folder = data, .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::ui::toast=debug"});
    }
    // Starts the program; true once its window is up and its shell built.
    bool start(const fs::path& data) {
        const unsigned long window = m_apps.start(*s_x, environment_for(data));
        return window != 0 && m_apps.wait_for_output("shell built");
    }
    // The error toast that changes cannot be kept, shown once.
    void expect_told_once() {
        ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output(CANNOT_KEEP) > 0; }, 15s)) << m_apps.output();
        EXPECT_TRUE(m_apps.wait_for_output("toast shown")) << m_apps.output();
        EXPECT_EQ(m_apps.count_in_output(CANNOT_KEEP), 1u);
    }

    AppProcesses m_apps;
};

TEST_F(DiskEndToEnd, on_a_full_disk_the_window_comes_up_the_user_is_told_and_told_again_when_there_is_room) {
    TmpfsFolder disk;
    if (!disk.is_mounted())
        GTEST_SKIP() << disk.why_not();
    write_queued_track(disk.path(), QUEUED_TRACK);
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(start(disk.path())) << m_apps.output();
    expect_told_once();
    // The lock is an empty file a full disk still takes: one copy stays guarded.
    EXPECT_EQ(m_apps.count_in_output("single instance: cannot take the instance lock"), 0u) << m_apps.output();

    // Room again: the writer's next try succeeds without a new change, and says so.
    fs::remove(disk.path() / "filler");
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output(WRITTEN_AGAIN) > 0; }, 40s)) << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("toast shown") == 2; })) << m_apps.output();
    EXPECT_EQ(stored_value(disk.path(), "tolvex.player.position"), nlohmann::json({{"index", 0}, {"ms", 0}}));
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(DiskEndToEnd, on_a_read_only_disk_the_window_comes_up_and_the_user_is_told) {
    TmpfsFolder disk;
    if (!disk.is_mounted())
        GTEST_SKIP() << disk.why_not();
    write_queued_track(disk.path(), QUEUED_TRACK);
    ASSERT_TRUE(disk.make_read_only());
    ASSERT_TRUE(start(disk.path())) << m_apps.output();
    expect_told_once();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    // Nothing on the disk changed.
    EXPECT_EQ(storage_file(disk.path()).value("tolvex.player.queue", ""),
              nlohmann::json::array({nlohmann::json::array({QUEUED_TRACK}), 0}).dump());
}

// The real player killed with SIGKILL once its writes are on the disk: an earlier version's store carried
// over (the library in a file of its own) and the position of its start; nothing of either is lost, and
// the next start reads them.
TEST_F(DiskEndToEnd, a_kill_9_keeps_every_write_the_disk_had) {
    TempFolder root("tolvex-e2e-kill");
    const auto data = root / "data";
    write_queued_track(data, QUEUED_TRACK);
    nlohmann::json library = nlohmann::json::array();
    for (int i = 0; i < 2000; ++i)
        library.push_back({{"id", "local:" + std::to_string(i)},
                           {"source", "local"},
                           {"title", "Song " + std::to_string(i)},
                           {"locator", "/music/" + std::to_string(i) + ".flac"}});
    auto store = storage_file(data);
    store["tolvex.library"] = library.dump();
    write_file(data / "storage.json", store.dump());
    fs::permissions(data, fs::perms::owner_all);

    ASSERT_TRUE(start(data)) << m_apps.output();
    // The carry-over comes once the start is over: the small file then names the library's own file.
    ASSERT_TRUE(wait_for(
        [&] {
            const auto small = nlohmann::json::parse(read_file(data / "storage.json"), nullptr, false);
            return small.is_object() && small.contains("tolvex.library") && small["tolvex.library"].is_object() &&
                   small.contains("tolvex.player.position");
        },
        15s))
        << read_file(data / "storage.json");
    m_apps.kill_hard();

    EXPECT_EQ(stored_value(data, "tolvex.library").size(), 2000u);
    EXPECT_EQ(stored_value(data, "tolvex.player.position"), nlohmann::json({{"index", 0}, {"ms", 0}}));
    ASSERT_TRUE(start(data)) << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("could not be read"), 0u) << m_apps.output();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    EXPECT_EQ(stored_value(data, "tolvex.library").size(), 2000u);
}

TEST_F(DiskEndToEnd, a_fifo_as_the_store_file_does_not_hold_the_start) {
    TempFolder root("tolvex-e2e-fifo");
    const auto data = root / "data";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::owner_all);
    ASSERT_EQ(::mkfifo((data / "storage.json").c_str(), 0600), 0);
    ASSERT_TRUE(start(data)) << m_apps.output();
    EXPECT_NE(m_apps.count_in_output("storage.json: it is not a regular file; it was set aside as"), 0u)
        << m_apps.output();
    // Told once, as a full disk is, not only in the log.
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output(SET_ASIDE) > 0; }, 15s)) << m_apps.output();
    EXPECT_TRUE(m_apps.wait_for_output("toast shown")) << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output(SET_ASIDE), 1u);
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    struct stat status {};
    ASSERT_EQ(::lstat((data / "storage.json.corrupt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is kept aside as it was";
}

TEST_F(DiskEndToEnd, a_data_folder_that_cannot_be_made_is_told_in_a_dialog) {
    TmpfsFolder disk;
    if (!disk.is_mounted())
        GTEST_SKIP() << disk.why_not();
    ASSERT_TRUE(disk.make_read_only());
    const auto data = disk.path() / "tolvex";
    const unsigned long dialog = m_apps.start(*s_x, environment_for(data));
    ASSERT_NE(dialog, 0u) << "no dialog came up: " << m_apps.output();
    const std::string says =
        "Tolvex cannot start: cannot create the folder " + data.string() + ": Read-only file system";
    EXPECT_TRUE(m_apps.wait_for_output(says)) << m_apps.output();
    const int code = m_apps.answer_dialog(*s_x, dialog, 15s);
    EXPECT_EQ(code, 1) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
