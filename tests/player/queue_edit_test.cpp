// Queue edits: each builds the new list, finds the current track again by its id and hands both over,
// so what plays goes on when it stays and stops when it goes; and adding imported files.

#include "player/store/queue_edit.h"

#include "framework/reactive/signal.h"
#include "library/library_store.h"
#include "library/test_audio_files.h"
#include "player/store/player_actions.h"
#include "player_fixture.h"
#include "support/fake_desktop_core.h"

#include <QCoreApplication>

#include <expected>
#include <filesystem>

namespace tolvex::player {
namespace {

// Runs each queue edit over a table of small queues, then checks the import of picked files. A
// case is written as letters, turned into tracks, edited through the function its Edit names, and
// turned back into letters to compare. The current track is followed by id and not by position, so
// with duplicates the first copy becomes current. Playback stops only when a current index was set
// and its track cannot be found afterwards. The import tests need the executor and Qt's event loop
// run in turn.
enum class Edit { Remove, RemoveSelected, Crop, Dedupe, Clear, Invert };

struct EditCase {
    std::string_view name;
    std::string queue;  // one letter per track id
    // May lie past the end of the queue, which counts as no current track after the edit.
    std::optional<std::uint64_t> current;
    Edit edit;
    // Remove takes these as its argument; the other edits read them from the selection signal.
    QueueSelection positions;  // removed, or the editor's selection
    // Expected afterwards.
    std::string queue_after;
    std::optional<std::uint64_t> current_after;
    // True expects Stopped and a generation of 1; false expects Playing and 0, so a needless
    // restart fails as well.
    bool stops;
    // Empty after every edit but Invert. For Remove it is empty because the signal started that
    // way.
    QueueSelection selection_after;
};

// In "aaba" with index 3 current, the playing track is "a"; removing duplicates leaves "ab" and
// current becomes 0. Cropping "abcd" to {3, 1} keeps queue order, giving "bd", and "d" moves from
// 3 to 1. Inverting {1, 7} over four items gives {0, 2, 3}, since 7 names no item. Clearing with
// no current index leaves even a Playing status alone, as there is nothing to stop.
const EditCase EDIT_CASES[] = {
    {"removing_the_playing_item_stops_it", "abc", 1, Edit::Remove, {1}, "ac", std::nullopt, true, {}},
    {"removing_another_item_keeps_it_playing", "abc", 1, Edit::Remove, {0}, "bc", 0, false, {}},
    {"the_first_item_of_the_same_id_becomes_current", "aba", 2, Edit::Remove, {2}, "ab", 0, false, {}},
    {"removing_nothing_still_finds_the_first_copy", "aba", 2, Edit::RemoveSelected, {}, "aba", 0, false, {}},
    {"positions_past_the_end_change_nothing", "abc", 0, Edit::Remove, {3, 9}, "abc", 0, false, {}},
    {"cropping_to_everything_finds_the_first_copy", "aba", 2, Edit::Crop, {0, 1, 2}, "aba", 0, false, {}},
    {"cropping_keeps_the_selection_in_queue_order", "abcd", 3, Edit::Crop, {3, 1}, "bd", 1, false, {}},
    {"cropping_to_nothing_empties_and_stops", "abc", 0, Edit::Crop, {}, "", std::nullopt, true, {}},
    {"duplicates_go_and_the_first_copy_plays_on", "aaba", 3, Edit::Dedupe, {2}, "ab", 0, false, {}},
    {"clearing_with_nothing_current_leaves_the_status",
     "ab",
     std::nullopt,
     Edit::Clear,
     {1},
     "",
     std::nullopt,
     false,
     {}},
    {"inverting_drops_positions_past_the_end", "abcd", 0, Edit::Invert, {1, 7}, "abcd", 0, false, {0, 2, 3}},
    {"a_current_index_past_the_end_gives_no_current_track", "ab", 5, Edit::Remove, {}, "ab", std::nullopt, true, {}},
};

// The letter serves as the track's id, so a repeated letter makes a duplicate as the edits see it.
std::vector<Track> tracks_of(const std::string& ids) {
    std::vector<Track> tracks;
    for (char id : ids)
        tracks.push_back(testing::make_track(std::string(1, id)));
    return tracks;
}

// The inverse of tracks_of, which works because each id is a single letter.
std::string ids_of(const std::vector<Track>& tracks) {
    std::string ids;
    for (const Track& track : tracks)
        ids += track.id;
    return ids;
}

class QueueEdit : public testing::PlayerTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(QueueEdit, edits_the_queue_and_finds_the_current_track_again) {
    const EditCase& c = GetParam();
    start_player();
    // The signals are set directly because start_with_queue reads the track at the current index,
    // which would be out of bounds for the case with index 5 in a queue of two.
    store().queue.set(tracks_of(c.queue));
    store().current.set(c.current);
    // Set by hand so that an edit which keeps the track has a running status to preserve.
    store().status.set(PlaybackStatus::Playing);
    // The editor's selection; a plain removal (the track list's) leaves it alone.
    auto selection = framework::reactive::create_signal(c.edit == Edit::Remove ? QueueSelection{} : c.positions);

    switch (c.edit) {
        case Edit::Remove:
            remove_from_queue(c.positions);
            break;
        case Edit::RemoveSelected:
            remove_selected(selection);
            break;
        case Edit::Crop:
            crop_to_selection(selection);
            break;
        case Edit::Dedupe:
            remove_duplicates(selection);
            break;
        case Edit::Clear:
            remove_all_and_clear(selection);
            break;
        case Edit::Invert:
            select_invert(selection);
            break;
    }

    EXPECT_EQ(ids_of(store().queue.get_untracked()), c.queue_after);
    EXPECT_EQ(current(), c.current_after);
    EXPECT_EQ(status(), c.stops ? PlaybackStatus::Stopped : PlaybackStatus::Playing);
    EXPECT_EQ(generation(), c.stops ? 1u : 0u);
    EXPECT_EQ(selection.get_untracked(), c.selection_after);
}

INSTANTIATE_TEST_SUITE_P(Player, QueueEdit, ::testing::ValuesIn(EDIT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterized fixture works as long as it never calls GetParam, which has
// no value here.
TEST_F(QueueEdit, remove_all_forgets_the_origin) {
    start_with_queue(tracks_of("ab"), 0);
    store().origin.set(PlayedFrom::remote("youtube", "PL1", "Mix"));
    auto selection = framework::reactive::create_signal(QueueSelection{0});
    remove_all_and_clear(selection);
    EXPECT_EQ(store().origin.get_untracked(), std::nullopt);
    // The selection is already empty after the clear, so this also covers select_none on an empty
    // selection.
    select_none(selection);
    EXPECT_TRUE(selection.get_untracked().empty());
}

// "Add files" runs the library's import against the desktop's picker: a fake one, answering with short
// tones made by the ffmpeg command, whose titles are their file names.
class AddFiles : public testing::PlayerTest {
protected:
    void SetUp() override {
        testing::PlayerTest::SetUp();
        library::init({}, {});
    }

    // The next pick chooses these files, one tone per letter ("xy": x.wav, then y.wav).
    void pick_files(const std::string& names) {
        std::vector<std::filesystem::path> chosen;
        for (char name : names) {
            const auto path = m_music / (std::string(1, name) + ".wav");
            // A failure here leaves only pick_files, before any answer is scripted. The empty tags
            // make the title fall back to the file name, which the tests rely on.
            ASSERT_TRUE(tolvex::testing::make_audio_file(path, {}, 0.2));
            chosen.push_back(path);
        }
        // Scripted before the import starts, so that the picker has its answer ready when it is
        // asked.
        m_desktop.backend().script_pick_answer(
            framework::desktop::PickResult{framework::desktop::PickStatus::Chosen, std::move(chosen)});
    }

    // Runs the import: the desktop services answer a pick on a later turn of Qt's event loop.
    void run_import() {
        // The first run takes the import as far as the pick, processEvents delivers the answer,
        // and the second run lets the import finish and change the queue. Without the last step
        // the checks would see the old queue.
        run();
        QCoreApplication::processEvents();
        run();
    }

    // Titles are joined without a separator, so "Title axy" is the existing "Title a" followed by
    // "x" and "y".
    std::string queue_titles() {
        std::string titles;
        for (const Track& track : store().queue.get_untracked())
            titles += track.title;
        return titles;
    }

    tolvex::testing::FakeDesktopCore m_desktop;
    // Holds the tones for as long as the fixture lives, so the files exist while the import reads
    // them.
    tolvex::testing::TempFolder m_music;
};

TEST_F(AddFiles, adding_to_an_empty_queue_starts_the_first_track) {
    start_player();
    pick_files("xy");
    add_files_to_queue();
    run_import();
    EXPECT_EQ(queue_titles(), "xy");
    // Nobody chose a track, yet the empty queue makes the import start index 0, as enqueue_tracks
    // does.
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
}

TEST_F(AddFiles, adding_to_a_queue_only_appends) {
    start_with_queue(tracks_of("a"), 0);
    pick_files("xy");
    add_files_to_queue();
    run_import();
    EXPECT_EQ(queue_titles(), "Title axy");
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    // A generation still at 0 shows that the appended files neither started nor stopped anything.
    EXPECT_EQ(generation(), 0u);
}

TEST_F(AddFiles, a_failed_import_is_an_error_toast_and_a_cancelled_one_changes_nothing) {
    start_with_queue(tracks_of("a"), 0);
    // The picker itself fails here, and the text of its error becomes the toast unchanged.
    m_desktop.backend().script_pick_answer(std::unexpected(
        framework::desktop::DesktopError{framework::desktop::DesktopErrorKind::Busy, "the picker failed"}));
    add_files_to_queue();
    run_import();
    // Each import gets its own scripted answer. Cancelling is a normal result and not an error, so
    // it must not add a toast.
    m_desktop.backend().script_pick_answer(
        framework::desktop::PickResult{framework::desktop::PickStatus::Cancelled, {}});
    add_files_to_queue();
    run_import();
    // Compares the whole list after both imports, so exactly one toast may exist and it must come
    // from the failure.
    EXPECT_EQ(m_toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "the picker failed"}}));
    EXPECT_EQ(ids_of(store().queue.get_untracked()), "a");
}

}  // namespace
}  // namespace tolvex::player
