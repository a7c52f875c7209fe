// The selection bar through the harness: which buttons each kind of list shows, nothing acts while
// nothing is selected, play and queue take the selected rows in display order, move up and down reorder
// and save, and the add-to-playlist menu adds the selection to a local playlist or a new one.

#include "library/library_store.h"
#include "persist/track_json.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_class;
using fw::testing::by_label;
using fw::testing::by_test_id;
using testing::ids_of;
using testing::SeenToast;
using testing::songs;

// Drives the bar only through real presses on a mounted list, then reads the stores back. A test
// calls init_stores first, because the list and the bar work on those stores.
class SelectionBar : public testing::TrackListTest {
protected:
    // Ctrl-presses each row in the order given, so the selection can be built in an order other
    // than the display order. The first press also turns selection mode on. Ctrl toggles, so an id
    // given twice would end up unselected.
    void select(std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            h.press(row_of(id), {.modifiers = {.ctrl = true}});
    }
    // A button's test id is "bar-" plus its key, such as "bar-tracks.move_up".
    void press_bar(const std::string& key) { h.press(h.find(by_test_id("bar-" + key))); }
    std::vector<std::string> library_ids() { return ids_of(library::use_library().tracks.get_untracked()); }
};

TEST_F(SelectionBar, each_kind_of_list_shows_its_own_buttons) {
    init_stores(songs(2));
    struct Case {
        TrackListKind kind;
        bool moves;
        int saves;  // "Save to library" buttons
        bool removes;
    };
    // For a remote list the last argument decides: true gives a remove button and no save button,
    // false the reverse.
    const Case cases[] = {
        {TrackListKind::library(), true, 0, true},
        {TrackListKind::search(), false, 1, false},
        {TrackListKind::playlist("p"), true, 0, true},
        {TrackListKind::queue(), true, 0, true},
        {TrackListKind::remote("spotify", "r", true), false, 0, true},
        {TrackListKind::remote("spotify", "r", false), false, 1, false},
        {TrackListKind::history(), false, 1, true},
    };
    for (const Case& c : cases) {
        mount_list(library_source(), c.kind);
        // Turns the mode on without selecting a row, so the counts below hold for an empty
        // selection too.
        h.press(h.find(by_test_id("select-mode")));
        const auto count = [&](const std::string& key) { return h.find_all(by_test_id("bar-" + key)).size(); };
        const std::string name(order::kind_name(c.kind.tag));
        EXPECT_EQ(count("player.play"), 1u) << name;
        EXPECT_EQ(count("tracks.add_to_queue"), 1u) << name;
        EXPECT_EQ(count("select.add_to_playlist"), 1u) << name;
        EXPECT_EQ(count("tracks.move_up"), c.moves ? 1u : 0u) << name;
        EXPECT_EQ(count("tracks.move_down"), c.moves ? 1u : 0u) << name;
        // The cast keeps the comparison unsigned on both sides, since size() is unsigned and saves
        // is an int.
        EXPECT_EQ(count("tracks.save_to_library"), static_cast<std::size_t>(c.saves)) << name;
        EXPECT_EQ(count("select.remove"), c.removes ? 1u : 0u) << name;
    }
}

TEST_F(SelectionBar, play_and_queue_take_the_selected_rows_in_display_order_and_do_nothing_without_any) {
    init_stores(songs(5));
    mount_list(library_source(), TrackListKind::library());
    h.press(h.find(by_test_id("select-mode")));
    // The bar is up but nothing is selected, so neither press may touch the queue or show a toast.
    press_bar("player.play");
    press_bar("tracks.add_to_queue");
    EXPECT_TRUE(queue().empty());
    EXPECT_TRUE(toasts.seen.empty());

    // t3 is picked before t1 on purpose: a queue built in press order would read t3, t1 and fail
    // the check below.
    select({"t3", "t1"});
    press_bar("player.play");
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"t1", "t3"}));
    EXPECT_EQ(current(), 0u);
    press_bar("tracks.add_to_queue");
    // Queueing appends even tracks that are already queued, so the two selected tracks make four
    // entries.
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"t1", "t3", "t1", "t3"}));
    // Exactly one toast in the whole test: playing the selection shows none.
    EXPECT_EQ(toasts.seen, (std::vector<SeenToast>{{kit::ToastKind::Success, "Added to the queue"}}));
    EXPECT_EQ(selection.selected.get_untracked(), (RowIdSet{"t1", "t3"})) << "the selection stays";
}

TEST_F(SelectionBar, move_up_and_down_step_the_selection_and_save_the_library) {
    init_stores(songs(5));
    mount_list(library_source(), TrackListKind::library());
    select({"t1", "t3"});
    // Each selected row passes the unselected one above it: t1 passes t0 and t3 passes t2.
    press_bar("tracks.move_up");
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t1", "t0", "t3", "t2", "t4"}));
    // t1 is already at the top and stays, while t3 still passes t0, so the two selected rows
    // become neighbours.
    press_bar("tracks.move_up");
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t1", "t3", "t0", "t2", "t4"}));
    // Moving down does not undo the last step: t1 and t3 now go past t0 together and keep their
    // own order.
    press_bar("tracks.move_down");
    EXPECT_EQ(library_ids(), (std::vector<std::string>{"t0", "t1", "t3", "t2", "t4"}));
    const auto saved = stored(persist::LIBRARY_KEY);
    ASSERT_TRUE(saved);
    // The tracks started with t2 before t3, so finding t3 first shows that the saved text has the
    // new order.
    EXPECT_LT(saved->find("\"t3\""), saved->find("\"t2\""));
    EXPECT_EQ(selection.selected.get_untracked(), (RowIdSet{"t1", "t3"}));
}

TEST_F(SelectionBar, the_add_to_playlist_menu_adds_the_selection_and_counts_what_it_really_added) {
    Playlist mine;
    mine.id = "p1";
    mine.name = "Mine";
    // t2 is in the playlist from the start and is selected below, which gives the first add one
    // track to skip.
    mine.track_ids = {"t2"};
    init_stores(songs(4), {mine});
    std::vector<std::string> opened;
    // The list reports the playlist it wants opened through this callback, which is how the test
    // learns the new playlist's id.
    mount_list(library_source(), TrackListKind::library(),
               {.open_playlist = [&opened](const std::string& id) { opened.push_back(id); }});
    select({"t0", "t2"});  // top first: the bar's coming scrolls the rows above the pointer out of view
    // The fake clock is moved on after each press, so the menu has time to open before its item is
    // looked up and to close before the next choice.
    const auto choose = [&](const std::string& label) {
        press_bar("select.add_to_playlist");
        h.advance(300ms);
        h.press(h.find(by_class("menu-item") && by_label(label)));
        h.advance(300ms);
    };
    choose("Mine");
    // Only t0 is new, so it goes after t2 and the toast counts 1; the second round finds both
    // there and counts 0.
    EXPECT_EQ(library::find_playlist("p1")->track_ids, (std::vector<std::string>{"t2", "t0"}));
    choose("Mine");
    EXPECT_EQ(toasts.seen, (std::vector<SeenToast>{{kit::ToastKind::Success, "Added 1 track"},
                                                   {kit::ToastKind::Success, "Added 0 tracks"}}));

    choose("New playlist");
    ASSERT_EQ(opened.size(), 1u);
    const auto made = library::find_playlist(opened[0]);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "New playlist");
    EXPECT_EQ(made->track_ids, (std::vector<std::string>{"t0", "t2"})) << "in display order";
    EXPECT_EQ(toasts.seen.size(), 2u) << "no toast for a new playlist";
}

// On a playlist's page the selection's menu offers the other playlists, not the one the list shows.
TEST_F(SelectionBar, the_add_to_playlist_menu_leaves_out_the_playlist_the_list_shows) {
    Playlist mine;
    mine.id = "p1";
    mine.name = "Mine";
    mine.track_ids = {"t0", "t1"};
    Playlist other = mine;
    other.id = "p2";
    other.name = "Other";
    other.track_ids = {};
    init_stores(songs(2), {mine, other});
    // The rows still come from the library; the id "p1" in the kind is what marks "Mine" as the
    // playlist shown.
    mount_list(library_source(), TrackListKind::playlist("p1"));
    select({"t0"});
    press_bar("select.add_to_playlist");
    h.advance(300ms);
    EXPECT_FALSE(h.find_first(by_class("menu-item") && by_label("Mine")).has_value());
    // Finding "Other" shows that the menu is open, so the missing "Mine" above is not just a
    // closed menu.
    EXPECT_TRUE(h.find_first(by_class("menu-item") && by_label("Other")).has_value());
}

}  // namespace
}  // namespace tolvex::tracks
