// Kept records a start could not read, through the root as the launcher mounts it and the store's fault
// seam: the queue and its position are one record, so while either cannot be read neither changes on the
// disk, and both come back once they read; settings a failed first read of storage.json put at their
// defaults come back once a read succeeds, with the changes the user made meanwhile laid over them; the
// main window's place, moved while its kept one could not be read, is kept by the quit once the disk reads.

#include "persist/unread_records.h"

#include "framework/desktop/desktop_window.h"
#include "framework/storage/store_file.h"
#include "persist/kept_json.h"
#include "player/store/pending_state.h"
#include "player/store/player_store.h"
#include "root/root_fixture.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "support/failing_calls.h"
#include "windows/window_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <ostream>

namespace tolvex {
namespace {

namespace storage = framework::storage;
using Call = framework::core::sys::Call;
using testing::FailingCalls;

// Enough failures of one call that every try of a run fails until the test stops them.
constexpr int UNTIL_STOPPED = 1000;

// The store's files as they are on the disk: storage.json and every value file, by name.
std::map<std::string, std::string> store_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    files.emplace(std::string(storage::FILE_NAME), testing::read_file(folder / storage::FILE_NAME));
    for (const auto& entry : std::filesystem::directory_iterator(folder / storage::VALUES_FOLDER))
        files.emplace(entry.path().filename().string(), testing::read_file(entry.path()));
    return files;
}

// Long enough for a file of its own in the values folder.
std::vector<Track> kept_queue() {
    std::vector<Track> tracks;
    for (int i = 0; i < 40; ++i) {
        const std::string id = "kept-" + std::to_string(i);
        tracks.push_back(Track{id, "local", "Kept track " + std::to_string(i), "Artist", "Album", 180'000, std::nullopt,
                               "/music/" + id + ".flac", 0, std::nullopt});
    }
    return tracks;
}

std::vector<std::string> ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> ids;
    for (const auto& track : tracks)
        ids.push_back(track.id);
    return ids;
}

class UnreadRecords : public testing::RootTest {
protected:
    // A run that leaves a queue (in a value file of its own) with its current item and position, and
    // settings away from the defaults.
    void keep() {
        start();
        const auto& player = player::use_player();
        player.queue.set(kept_queue());
        player.current.set(7);
        player.position_ms.set(42'000);
        player.status.set(player::PlaybackStatus::Loading);
        player.status.set(player::PlaybackStatus::Stopped);
        settings::update_settings([](settings::Settings& s) {
            s.volume = 0.25f;
            s.shuffle = true;
            s.theme = settings::Appearance::Dark;
            s.eq.bands[3] = 4.5f;
        });
        run().harness().settle();
        stop();
        m_calls.stop_failing();
    }

    // The name of the queue's file in the values folder.
    std::string queue_file() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / storage::VALUES_FOLDER)) {
            const std::string name = entry.path().filename().string();
            if (name.find("queue") != std::string::npos)
                return name;
        }
        ADD_FAILURE() << "the queue has no file of its own";
        return "";
    }

    void expect_the_kept_queue_plays_on() {
        const auto& player = player::use_player();
        EXPECT_EQ(ids_of(player.queue.get_untracked()), ids_of(kept_queue()));
        EXPECT_EQ(player.current.get_untracked(), 7u);
        EXPECT_EQ(player.position_ms.get_untracked(), 42'000u);
        EXPECT_EQ(player::pending_seek(), 42'000u);
    }

    FailingCalls m_calls;
};

TEST_F(UnreadRecords, a_queue_that_cannot_be_read_keeps_its_position_on_the_disk_and_both_come_back) {
    keep();
    const auto before = store_files(m_folder.path());
    m_calls.fail_named(Call::Open, queue_file(), EMFILE, UNTIL_STOPPED);
    start();
    ASSERT_TRUE(m_calls.has_failed());
    EXPECT_TRUE(player::use_player().queue.get_untracked().empty()) << "the queue could not be read";
    (void)storage::flush_storage();
    EXPECT_TRUE(store_files(m_folder.path()) == before) << "neither the queue nor its position changed";
    EXPECT_TRUE(persist::is_awaited(persist::POSITION_KEY));

    m_calls.stop_failing();
    run().harness().advance(persist::LONGEST_READ_AGAIN);
    expect_the_kept_queue_plays_on();
    EXPECT_FALSE(persist::is_awaited(persist::POSITION_KEY));
    stop();
    start();
    expect_the_kept_queue_plays_on();
}

TEST_F(UnreadRecords, a_queue_of_the_runs_own_replaces_the_kept_pair_once_it_reads) {
    keep();
    m_calls.fail_named(Call::Open, queue_file(), EMFILE, UNTIL_STOPPED);
    start();
    const auto& player = player::use_player();
    const std::vector<Track> own = {kept_queue()[0]};
    player.queue.set(own);
    player.current.set(0);
    player.position_ms.set(3'000);
    run().harness().settle();
    m_calls.stop_failing();
    run().harness().advance(persist::LONGEST_READ_AGAIN);
    EXPECT_EQ(ids_of(player.queue.get_untracked()), ids_of(own)) << "what the user did meanwhile stays";
    stop();
    start();
    EXPECT_EQ(ids_of(player::use_player().queue.get_untracked()), ids_of(own));
    EXPECT_EQ(player::use_player().current.get_untracked(), 0u);
    EXPECT_EQ(player::use_player().position_ms.get_untracked(), 3'000u) << "with its own position";
}

// A disk that reads again only as the program quits: the quit reads the waiting records once more, so what
// the run changed in them reaches the last write.
TEST_F(UnreadRecords, the_quit_reads_a_waiting_record_once_more_and_writes_the_runs_changes) {
    keep();
    m_calls.fail_named(Call::Open, queue_file(), EMFILE, UNTIL_STOPPED);
    start();
    ASSERT_TRUE(persist::is_awaited(persist::QUEUE_KEY));
    const auto& player = player::use_player();
    const std::vector<Track> own = {kept_queue()[3]};
    player.queue.set(own);
    player.current.set(0);
    player.position_ms.set(8'000);
    run().harness().settle();
    m_calls.stop_failing();
    run().life().run_quit_hooks();
    stop();
    start();
    EXPECT_EQ(ids_of(player::use_player().queue.get_untracked()), ids_of(own));
    EXPECT_EQ(player::use_player().position_ms.get_untracked(), 8'000u);
}

// The main window's kept place could not be read at the start: the window opens where it opens first, the
// user moves it, and a disk that reads again only as the program quits gets the move; a start whose window
// is not moved leaves the kept place as it was.
TEST_F(UnreadRecords, the_quit_keeps_the_main_windows_move_over_a_place_not_read_at_the_start) {
    const auto main_window = [] {
        const auto window = windows::read_window_handle(windows::use_windows_store());
        EXPECT_TRUE(window && window->is_open());
        return (*window)->widget();
    };
    start();
    const QRect kept(main_window()->geometry().topLeft() + QPoint(10, 20), QSize(700, 600));
    main_window()->setGeometry(kept);
    run().harness().advance(framework::desktop::DesktopWindow::PLACEMENT_QUIET);
    stop();

    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "moved" : "not moved");
        m_calls.fail_named(Call::Open, std::string(storage::FILE_NAME), EMFILE, UNTIL_STOPPED);
        start();
        ASSERT_TRUE(m_calls.has_failed());
        EXPECT_NE(main_window()->geometry(), kept) << "the start could not read the kept place";
        const QRect moved(kept.topLeft() + QPoint(30, 40), QSize(640, 560));
        if (moves)
            main_window()->setGeometry(moved);
        run().harness().advance(framework::desktop::DesktopWindow::PLACEMENT_QUIET);
        m_calls.stop_failing();
        run().life().run_quit_hooks();
        stop();
        start();
        EXPECT_EQ(main_window()->geometry(), moves ? moved : kept);
        stop();
    }
}

// A failed first read of storage.json: every record reads as not read now; the settings come back once a
// read succeeds, on the timer or at the next change, and the change is laid over them.
struct SmallFileFault {
    const char* name;
    Call call;
    const char* file;  // the call's name ends so; empty for any
    int error;
    bool changes_volume;  // the user changes the volume before the settings read
};

void PrintTo(const SmallFileFault& fault, std::ostream* out) {
    *out << fault.name;
}

const SmallFileFault SMALL_FILE_FAULTS[] = {
    {"emfile_at_its_open_then_a_change", Call::Open, "storage.json", EMFILE, true},
    {"emfile_at_its_open_and_no_change", Call::Open, "storage.json", EMFILE, false},
    {"eio_at_its_read_then_a_change", Call::Read, "", EIO, true},
};

class UnreadSettings : public UnreadRecords, public ::testing::WithParamInterface<SmallFileFault> {};

TEST_P(UnreadSettings, come_back_with_the_runs_changes_once_a_read_succeeds) {
    const SmallFileFault& fault = GetParam();
    keep();
    m_calls.fail_named(fault.call, fault.file, fault.error);
    start();
    ASSERT_TRUE(m_calls.has_failed());
    EXPECT_EQ(settings::read_settings(), settings::Settings{}) << "the start could not read them";
    EXPECT_TRUE(settings::settings_wait_for_a_read());
    if (fault.changes_volume) {
        settings::set_volume_setting(0.5f);
        run().harness().settle();
    } else {
        run().harness().advance(persist::LONGEST_READ_AGAIN);
    }
    const auto expect_kept = [&] {
        const settings::Settings now = settings::read_settings();
        EXPECT_EQ(now.volume, fault.changes_volume ? 0.5f : 0.25f);
        EXPECT_TRUE(now.shuffle);
        EXPECT_EQ(now.theme, settings::Appearance::Dark);
        EXPECT_EQ(now.eq.bands[3], 4.5f);
    };
    expect_kept();
    EXPECT_FALSE(settings::settings_wait_for_a_read());
    stop();
    start();
    expect_kept();
}

INSTANTIATE_TEST_SUITE_P(Root, UnreadSettings, ::testing::ValuesIn(SMALL_FILE_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex
