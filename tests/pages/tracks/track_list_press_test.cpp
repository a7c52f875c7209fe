// Pressing rows and selecting through the harness: what a plain press plays on each kind of list, the
// double press, Ctrl, Shift ranges and the anchor, the checkbox, select-all, the list's keys, and the
// selection bar's removal (asking first on the library).

#include "framework/reactive/memo.h"
#include "history/history_store.h"
#include "library/library_store.h"
#include "order/queue_snapshot.h"
#include "persist/track_json.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_test_id;
using fw::testing::by_text;
using testing::ids_of;
using testing::song;
using testing::songs;

// Adds modifier presses and untracked reads of the selection, the player and the library. Rows are
// found by their label, so a list that holds one track twice has to be pressed by position
// instead.
class TrackListPress : public testing::TrackListTest {
protected:
    void ctrl_press(const std::string& id) { h.press(row_of(id), {.modifiers = {.ctrl = true}}); }
    void shift_press(const std::string& id) { h.press(row_of(id), {.modifiers = {.shift = true}}); }
    RowIdSet selected() { return selection.selected.get_untracked(); }
    // A count that goes up by one when a track is started. Tests compare it with an earlier
    // reading, as a restart of the same entry would leave the queue and the current index
    // unchanged.
    std::uint64_t starts() { return player::use_player().generation.get_untracked(); }
    std::vector<std::string> library_ids() { return ids_of(library::use_library().tracks.get_untracked()); }
};

TEST_F(TrackListPress, a_plain_press_on_a_library_row_queues_the_whole_list_from_that_row) {
    // The queue starts with an unrelated track, so the checks show that the press replaces the
    // queue rather than adding to it.
    init_stores(songs(5), {}, {}, {song("old")}, 0);
    mount_list(library_source(), TrackListKind::library());
    h.press(row_of("t3"));
    EXPECT_EQ(ids_of(queue()), ids_of(songs(5)));
    EXPECT_EQ(current(), 3u);
    EXPECT_FALSE(player::use_player().origin.get_untracked()) << "the library records no origin";
}

TEST_F(TrackListPress, a_press_on_a_playlist_row_records_the_playlist_with_its_name) {
    Playlist list;
    list.id = "p1";
    list.name = "Road trip";
    list.track_ids = {"t0", "t1"};
    init_stores(songs(2), {list});
    mount_list(library_source(), TrackListKind::playlist("p1"));
    h.press(row_of("t1"));
    EXPECT_EQ(current(), 1u);
    // The list kind carries only the id "p1"; the name has to be looked up among the library
    // store's playlists.
    EXPECT_EQ(player::use_player().origin.get_untracked(), PlayedFrom::playlist("p1", "Road trip"));
}

TEST_F(TrackListPress, a_double_press_starts_the_row_once) {
    init_stores(songs(3));
    mount_list(library_source(), TrackListKind::library());
    // Read after mounting, so that only starts caused by the presses are counted.
    const auto before = starts();
    h.press(row_of("t1"), {.click_count = 2});
    EXPECT_EQ(ids_of(queue()), ids_of(songs(3)));
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(starts(), before + 1) << "the second press did not restart it";
    // Lets a second pass on the fake clock, so the next press stands alone and is not taken as
    // part of the double press.
    h.advance(1s);
    h.press(row_of("t2"));
    EXPECT_EQ(current(), 2u) << "a later single press plays again";
}

TEST_F(TrackListPress, a_press_on_a_queue_row_only_moves_the_current_entry) {
    init_stores({}, {}, {}, {song("a"), song("b"), song("a")}, 0);
    // The memo follows the queue, so the mounted list is rebuilt from a fresh snapshot when the
    // queue changes.
    const auto tracks = fw::reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    mount_list(TrackListSource(tracks), TrackListKind::queue());
    // The third entry is the second "a": its row carries a suffix, its press picks that very entry.
    const auto row_rects = rows();
    ASSERT_EQ(row_rects.size(), 3u);
    // Both "a" rows have the same label, so the third row is reached by the position of its title;
    // a press there counts as a press on the row.
    h.press(h.find_all(by_test_id("row-title"))[2]);
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(current(), 2u);
}

TEST_F(TrackListPress, a_history_row_plays_its_one_track_next_without_its_suffix) {
    Play play;
    play.key = "k1";
    play.at_ms = 1'000;
    // The row's id is the track's id with the play's key attached, while the queue below must hold
    // plain "h".
    const Track row = with_row_suffix(song("h"), "k1");
    init_stores({}, {}, {play}, {song("a"), song("b")}, 0);
    // The rows come from a signal made here and not from the history store, so the test decides
    // exactly which row is shown.
    auto shown = fw::reactive::create_signal(std::vector<Track>{row});
    mount_list(TrackListSource(shown), TrackListKind::history());
    EXPECT_EQ(h.find_all(by_test_id("row-played-at")).size(), 1u) << "history rows carry their play time";
    h.press(h.find(by_test_id("row-title")));
    // The track goes in right after the current entry and becomes current: a, b with current 0
    // turns into a, h, b with current 1.
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "h", "b"}));
    EXPECT_EQ(current(), 1u);
    // Pressed again, the track already queued is jumped to, not queued twice.
    h.advance(1s);
    h.press(h.find(by_test_id("row-title")));
    EXPECT_EQ(queue().size(), 3u);
    EXPECT_EQ(current(), 1u);
}

TEST_F(TrackListPress, ctrl_starts_selecting_and_shift_adds_ranges_from_the_anchor_never_removing) {
    init_stores(songs(10));
    mount_list(library_source(), TrackListKind::library());
    ctrl_press("t3");
    EXPECT_TRUE(selection.mode.get_untracked());
    EXPECT_EQ(selected(), RowIdSet{"t3"});
    EXPECT_TRUE(queue().empty()) << "a selection press plays nothing";

    // The range covers both ends: from the anchor t3 to t7 makes five rows.
    shift_press("t7");
    EXPECT_EQ(selected(), (RowIdSet{"t3", "t4", "t5", "t6", "t7"}));
    // Adds t1 to t3 and leaves t4 to t7 marked, although they lie outside the new range.
    shift_press("t1");
    EXPECT_EQ(selected(), (RowIdSet{"t1", "t2", "t3", "t4", "t5", "t6", "t7"})) << "still from t3";
    EXPECT_EQ(h.find_all(by_text("7 selected")).size(), 1u);

    // A plain press in selection mode toggles, and moves the anchor.
    h.press(row_of("t5"));
    EXPECT_FALSE(selected().contains("t5"));
    // The anchor is now t5, the row just unmarked, so the range t5 to t9 marks it again along with
    // t8 and t9.
    shift_press("t9");
    EXPECT_EQ(selected(), (RowIdSet{"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}));
}

// Ctrl presses at one spot of the window: the bar's coming must not move the rows under it, so each press
// toggles the same row; leaving the mode puts every row back where it was.
class BarKeepsRows : public TrackListPress, public ::testing::WithParamInterface<int> {};

TEST_P(BarKeepsRows, presses_at_one_spot_keep_toggling_the_same_row_while_the_bar_comes_and_goes) {
    // Rows are 56 px high, so 3 of them take 168 px and 40 take 2240 px, in a window 800 px high.
    init_stores(songs(GetParam()));
    mount_list(library_source(), TrackListKind::library());
    // Measured before the bar exists; the later positions are compared with this one for exact
    // equality.
    const QRectF before = h.rect(row_of("t2"));
    const double first_row_gap = h.rect(row_of("t0")).top() - h.rect(list_rows()).top();
    // The presses go to a fixed point and not to an element. Looking the row up again each time
    // would follow it and hide a shift.
    const QPointF spot = before.center();
    h.press(spot, {.modifiers = {.ctrl = true}});
    ASSERT_TRUE(h.find_first(by_test_id("selection-bar")));
    EXPECT_EQ(selected(), RowIdSet{"t2"});
    EXPECT_EQ(h.rect(row_of("t2")), before) << "the row moved under the pointer";
    h.press(spot, {.modifiers = {.ctrl = true}});
    EXPECT_TRUE(selected().empty()) << "the second press landed on another row";
    h.press(spot, {.modifiers = {.ctrl = true}});
    EXPECT_EQ(selected(), RowIdSet{"t2"});
    h.key("escape");
    ASSERT_FALSE(h.find_first(by_test_id("selection-bar")));
    EXPECT_EQ(h.rect(row_of("t2")), before);
    // The gap between the first row and the top of the list also shows a scroll offset left behind
    // after the bar has gone.
    EXPECT_EQ(h.rect(row_of("t0")).top() - h.rect(list_rows()).top(), first_row_gap) << "scrolled back to the top";
}

// Three rows do not fill the view (nothing to scroll), forty do.
INSTANTIATE_TEST_SUITE_P(TrackListPress, BarKeepsRows, ::testing::Values(3, 40),
                         [](const auto& info) { return std::to_string(info.param) + "_rows"; });

TEST_F(TrackListPress, in_selection_mode_the_play_button_plays_without_toggling_and_the_row_toggles_without_playing) {
    init_stores(songs(3));
    mount_list(library_source(), TrackListKind::library());
    h.press(h.find(by_test_id("select-mode")));
    h.press(row_of("t0"));
    EXPECT_EQ(selected(), RowIdSet{"t0"});
    EXPECT_TRUE(queue().empty());
    // The button lies inside the row, so its press must stop there; otherwise t1 would be marked
    // as well.
    h.press(part_of("t1", "row-play"));
    EXPECT_EQ(ids_of(queue()), ids_of(songs(3)));
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(selected(), RowIdSet{"t0"}) << "the play button's press did not reach the row";
}

TEST_F(TrackListPress, a_shift_press_whose_anchor_left_the_list_changes_nothing) {
    init_stores(songs(5));
    mount_list(library_source(), TrackListKind::library());
    ctrl_press("t1");
    auto lib = library::use_library();
    // Replaces the library's tracks while t1 is both selected and the anchor. The settle that
    // follows lets the list take in the new rows before the shift press.
    lib.tracks.set({song("t0"), song("t2"), song("t3"), song("t4")});
    h.settle();
    shift_press("t3");
    // Without the anchor's row there is no range to build, so not even the pressed t3 is marked.
    // t1 stays selected although its row has gone.
    EXPECT_EQ(selected(), RowIdSet{"t1"});
}

TEST_F(TrackListPress, the_checkbox_toggles_its_row_and_select_all_clears_some_and_selects_none) {
    init_stores(songs(3));
    mount_list(library_source(), TrackListKind::library());
    h.press(h.find(by_test_id("select-mode")));
    h.press(part_of("t1", "row-checkbox"));
    EXPECT_EQ(selected(), RowIdSet{"t1"});
    EXPECT_EQ(h.find_all(by_text("1 selected")).size(), 1u);

    const auto select_all = h.find(by_test_id("select-all"));
    // The button selects all rows only when none is marked: with 1 of 3 it clears, with 0 it marks
    // all 3, and with 3 it clears again.
    h.press(select_all);
    EXPECT_TRUE(selected().empty()) << "a partly selected list is cleared";
    h.press(select_all);
    EXPECT_EQ(selected(), (RowIdSet{"t0", "t1", "t2"}));
    EXPECT_EQ(h.find_all(by_text("3 selected")).size(), 1u);
    h.press(select_all);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(selection.mode.get_untracked()) << "select-all never leaves the mode";
}

TEST_F(TrackListPress, mod_a_selects_every_row_and_escape_leaves_the_mode) {
    init_stores(songs(4));
    mount_list(library_source(), TrackListKind::library());
    // The mode is off at this point, so the key has to turn it on as well as mark the rows.
    h.key("mod+a");
    EXPECT_TRUE(selection.mode.get_untracked());
    EXPECT_EQ(selected(), (RowIdSet{"t0", "t1", "t2", "t3"}));
    EXPECT_TRUE(h.find_first(by_test_id("selection-bar")));
    h.key("escape");
    EXPECT_FALSE(selection.mode.get_untracked());
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(h.find_first(by_test_id("selection-bar")));
}

TEST_F(TrackListPress, removing_selected_library_tracks_asks_first_and_then_removes_saves_and_unmarks) {
    Playlist list;
    list.id = "p1";
    list.name = "Keep";
    // t1 is also in a playlist and is among the tracks removed below, which tests that removal
    // from the library leaves playlists alone.
    list.track_ids = {"t1"};
    init_stores(songs(5), {list});
    mount_list(library_source(), TrackListKind::library());
    for (const char* id : {"t1", "t2", "t4"})
        ctrl_press(id);

    h.press(h.find(by_test_id("bar-select.remove")));
    // Gives the dialog time on the fake clock to open; the same wait after each answer lets it
    // close.
    h.advance(400ms);
    ASSERT_TRUE(h.find_first(by_test_id("dialog-panel")));
    EXPECT_EQ(h.find_all(by_text("Remove 3 tracks from the library?")).size(), 1u);
    EXPECT_EQ(library_ids().size(), 5u) << "nothing goes before the answer";

    h.press(h.find(by_test_id("dialog-cancel")));
    h.advance(400ms);
    EXPECT_EQ(library_ids().size(), 5u);
    EXPECT_EQ(selected(), (RowIdSet{"t1", "t2", "t4"})) << "cancel keeps the selection";

    h.press(h.find(by_test_id("bar-select.remove")));
    h.advance(400ms);
    h.press(h.find(by_test_id("dialog-confirm")));
    h.advance(400ms);
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t3"}));
    const auto saved = stored(persist::LIBRARY_KEY);
    ASSERT_TRUE(saved);
    // Looks for t2 because it is in no playlist, unlike t1, whose copy lives on.
    EXPECT_EQ(saved->find("\"t2\""), std::string::npos);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(selection.mode.get_untracked()) << "the mode stays on";
    const auto kept = library::find_playlist("p1");
    ASSERT_TRUE(kept);
    // Checks the playlist's own track data and not just its ids, since the library no longer holds
    // t1.
    EXPECT_EQ(ids_of(kept->tracks), std::vector<std::string>{"t1"}) << "the playlist keeps its copy";
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(TrackListPress, the_queue_bar_removes_the_marked_entries_at_once) {
    // The current entry is "c" at index 3, behind the entry to be removed, so its index has to
    // change.
    init_stores({}, {}, {}, {song("a"), song("b"), song("a"), song("c")}, 3);
    const auto tracks = fw::reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    mount_list(TrackListSource(tracks), TrackListKind::queue());
    h.press(h.find(by_test_id("select-mode")));
    h.press(h.find_all(by_test_id("row-title"))[2]);  // the second "a" only
    // The literal is split because a hex escape takes in every hex digit after it: "\x011" would
    // be read as one character code, not as \x01 followed by "1".
    ASSERT_EQ(selected(), RowIdSet{std::string("a\x01") + "1"});
    h.press(h.find(by_test_id("bar-select.remove")));
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "b", "c"}));
    // Removing index 2 moves "c" from 3 to 2, and current follows it.
    EXPECT_EQ(current(), 2u) << "the same entry stays current";
    EXPECT_FALSE(h.find_first(by_test_id("dialog-panel")));
}

TEST_F(TrackListPress, removing_history_rows_forgets_the_programs_plays_and_hides_the_web_sources_ones) {
    Play own;
    own.key = "k1";
    own.track = song("a");
    Play reported;
    reported.key = "k2";
    reported.track = song("b");
    // This field is what sets the play apart from the other two: when its row is removed it is
    // kept and marked hidden, where k1 is deleted.
    reported.source_ms = 5;
    Play other;
    other.key = "k3";
    other.track = song("a");
    init_stores({}, {}, {own, reported, other});
    // Each suffix is the key of a play, which ties a row to one play; by track id alone the rows
    // of k1 and k3 could not be told apart.
    auto rows_of_history = fw::reactive::create_signal(std::vector<Track>{
        with_row_suffix(song("a"), "k1"), with_row_suffix(song("b"), "k2"), with_row_suffix(song("a"), "k3")});
    mount_list(TrackListSource(rows_of_history), TrackListKind::history());
    h.press(h.find(by_test_id("select-mode")));
    const auto titles = h.find_all(by_test_id("row-title"));
    ASSERT_EQ(titles.size(), 3u);
    h.press(titles[0]);
    h.press(titles[1]);
    EXPECT_EQ(selected().size(), 2u) << "two rows, two entries, though one track is listed twice";
    h.press(h.find(by_test_id("bar-select.remove")));
    const auto plays = history::use_history().plays.get_untracked();
    // Of three plays only k1 is gone. k3 has the same track but was not marked, so it stays and
    // stays visible.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].key, "k2");
    EXPECT_TRUE(plays[0].hidden) << "a reported play stays, hidden";
    EXPECT_EQ(plays[1].key, "k3");
    EXPECT_FALSE(plays[1].hidden);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(stored("tolvex.history"));
}

}  // namespace
}  // namespace tolvex::tracks
