// The row menu through the harness: it opens from the row's "More" button without playing the row,
// shows the entries of its list's kind, plays next after the current item, adds to a local playlist
// once with one toast, offers the editable playlists of the track's web source, and asks a failing web
// source for its playlists once per opening and not again within the pause.

#include "framework/reactive/memo.h"
#include "history/fake_web_source.h"
#include "library/library_store.h"
#include "order/queue_snapshot.h"
#include "remote/remote_store.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_class;
using fw::testing::by_test_id;
using fw::testing::by_text;
using testing::ids_of;
using testing::song;
using testing::songs;

// Builds a local playlist for init_stores. Leaving out track_ids gives an empty playlist, enough
// for a test that only needs its "Add to" entry; ids passed here make those tracks members before
// any menu opens.
Playlist playlist(std::string id, std::string name, std::vector<std::string> track_ids = {}) {
    Playlist p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.track_ids = std::move(track_ids);
    return p;
}

// The source is fixed to the id under which the fixture installs its fake, and the web tracks in
// these tests carry the same one. The editable flag decides whether the menu offers the playlist.
plugins::RemotePlaylistInfo web_list(std::string id, std::string name, bool editable) {
    plugins::RemotePlaylistInfo info;
    info.source = "spotify";
    info.id = std::move(id);
    info.name = std::move(name);
    info.editable = editable;
    return info;
}

// Drives the menu the way a user does: press, then advance the harness clock so the menu has
// opened or closed before anything is read. Tests go through open_menu, read or choose entries,
// and close an open menu before opening the next, so that entry_labels sees the entries of one
// menu only.
class TrackRowMenu : public testing::TrackListTest {
protected:
    // Presses the row's "More" button and lets the menu open.
    void open_menu(const std::string& id) {
        // The row is found by track id, so this suits lists where each id occurs once. The queue
        // test with repeated tracks presses by row position instead.
        h.press(part_of(id, "row-more"));
        h.advance(300ms);
    }
    bool menu_is_open() { return h.find_first(by_test_id("menu")).has_value(); }
    // The labels of the open menu's entries, in order.
    std::vector<std::string> entry_labels() {
        // Labels come from the accessibility data of each element, not from drawn text, and are
        // copied, so the result stays valid after the menu closes.
        std::vector<std::string> labels;
        for (const auto& item : h.find_all(by_class("menu-item")))
            labels.push_back(fw::ui::ElementStore::current().node(item.id()).accessibility.label);
        return labels;
    }
    void choose(const std::string& label) {
        // Both conditions must hold: a label alone could also match an element outside the menu.
        h.press(h.find(by_class("menu-item") && fw::testing::by_label(label)));
        h.advance(300ms);
    }
    void close_menu() {
        h.key("escape");
        h.advance(300ms);
    }

    // Index 0 is the one id in the list that m_fakes is built with; a further fake would have to
    // be added after it to keep this accessor right.
    tolvex::testing::FakeWebSource& spotify() { return m_fakes[0]; }
    // As a member, the fake is in place before a test body runs and stays until the fixture is
    // destroyed, so it covers every mount and fetch in between.
    tolvex::testing::InstalledFakes m_fakes{{"spotify"}};
};

TEST_F(TrackRowMenu, the_more_button_opens_the_menu_without_playing_and_an_entry_closes_it) {
    // No queue is given, so it starts empty and any track found in it later came from a press in
    // this test.
    init_stores(songs(3), {playlist("p1", "Mine")});
    mount_list(library_source(), TrackListKind::library());
    open_menu("t1");
    ASSERT_TRUE(menu_is_open());
    EXPECT_TRUE(queue().empty()) << "the row did not get the press";
    EXPECT_EQ(entry_labels(), (std::vector<std::string>{"Play next", "Add to queue", "Add to Mine",
                                                        "New playlist with this track", "Remove from library"}));
    choose("Add to queue");
    EXPECT_FALSE(menu_is_open());
    EXPECT_EQ(ids_of(queue()), std::vector<std::string>{"t1"});
}

// Tab reaches the "More" button: a button for a screen reader, it shows the focus ring and full strength.
TEST_F(TrackRowMenu, the_more_button_is_a_button_and_shows_the_keyboard_focus) {
    init_stores(songs(2), {});
    mount_list(library_source(), TrackListKind::library());
    const fw::ui::Element more = part_of("t1", "row-more");
    EXPECT_EQ(fw::ui::ElementStore::current().node(more.id()).accessibility.role, fw::ui::Role::Button);
    // The width is read before any focus, so the 2.0 further down can only come from the focus
    // ring appearing.
    EXPECT_EQ(h.style_of(more).outline_width, 0.0f);
    // The bound of 30 ends the loop when focus never arrives; the assertion after it then reports
    // the failure instead of the test hanging.
    for (int tabs = 0; tabs < 30 && h.focused().id() != more.id(); ++tabs)
        h.tab();
    ASSERT_EQ(h.focused().id(), more.id()) << "Tab does not reach the button";
    h.advance(300ms);
    EXPECT_EQ(h.style_of(more).outline_width, 2.0f);
    EXPECT_EQ(h.style_of(more).opacity, 1.0f);
}

TEST_F(TrackRowMenu, each_kind_of_list_adds_its_own_entries_after_the_common_head) {
    init_stores(songs(2), {});
    struct Case {
        TrackListKind kind;
        std::vector<std::string> own;
    };
    // Every case mounts the same source and opens the same track, so the kind alone accounts for
    // the difference. With no local playlists there is no "Add to" entry, and the common head is
    // three long: an editable remote list therefore shows 3 + 2 = 5 entries.
    const Case cases[] = {
        {TrackListKind::library(), {"Remove from library"}},
        {TrackListKind::search(), {"Save to library"}},
        {TrackListKind::playlist("p"), {"Move up", "Move down", "Remove from playlist"}},
        {TrackListKind::queue(), {"Remove from queue"}},
        {TrackListKind::remote("spotify", "r", false), {"Save to library"}},
        {TrackListKind::remote("spotify", "r", true), {"Save to library", "Remove from playlist"}},
        {TrackListKind::history(), {"Save to library", "Remove from history"}},
    };
    for (const Case& c : cases) {
        mount_list(library_source(), c.kind);
        open_menu("t0");
        std::vector<std::string> expected = {"Play next", "Add to queue", "New playlist with this track"};
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        EXPECT_EQ(entry_labels(), expected) << order::kind_name(c.kind.tag);
        close_menu();
    }
}

// The list's own playlist is not offered to add to: the track is in it already.
TEST_F(TrackRowMenu, the_add_to_entries_leave_out_the_playlist_the_list_shows) {
    init_stores({song("t0"), song("s1", "spotify")}, {playlist("p1", "Mine", {"t0"}), playlist("p2", "Other")});
    mount_list(library_source(), TrackListKind::playlist("p1"));
    open_menu("t0");
    EXPECT_EQ(entry_labels(),
              (std::vector<std::string>{"Play next", "Add to queue", "Add to Other", "New playlist with this track",
                                        "Move up", "Move down", "Remove from playlist"}));
    close_menu();

    mount_list(library_source(), TrackListKind::remote("spotify", "w1", true));
    open_menu("s1");
    // Opening the menu on a web track is what starts the fetch, so the reply can only be settled
    // after open_menu.
    ASSERT_TRUE(spotify().playlist_replies.settle(
        std::vector<plugins::RemotePlaylistInfo>{web_list("w1", "Gym", true), web_list("w3", "Run", true)}));
    (void)spotify().shelf_replies.settle(std::vector<plugins::Shelf>{});
    h.advance(100ms);
    const auto labels = entry_labels();
    // "Gym" has the id w1, the list being shown, and is left out, while "Run" is offered. "Mine"
    // was left out above and is back here, since the exclusion follows the mounted list. Comparing
    // counts also catches an entry shown twice.
    EXPECT_EQ(std::ranges::count(labels, std::string("Add to Gym")), 0);
    EXPECT_EQ(std::ranges::count(labels, std::string("Add to Run")), 1);
    EXPECT_EQ(std::ranges::count(labels, std::string("Add to Mine")), 1);
    close_menu();
}

TEST_F(TrackRowMenu, play_next_inserts_the_track_after_the_current_item_and_plays_it) {
    // The current index is 0, on "a". The new track goes in at 0 + 1, giving a, x, b, c, and the
    // current index moves to 1.
    init_stores({song("x")}, {}, {}, {song("a"), song("b"), song("c")}, 0);
    mount_list(library_source(), TrackListKind::search());
    open_menu("x");
    choose("Play next");
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "x", "b", "c"}));
    EXPECT_EQ(current(), 1u);
    // Already queued: its entry becomes current, no copy is added.
    h.press(h.find(by_test_id("row-title")));  // a search row plays next too
    EXPECT_EQ(queue().size(), 4u);
    EXPECT_EQ(current(), 1u);
}

TEST_F(TrackRowMenu, play_next_on_a_repeated_queue_row_plays_the_first_copy_and_remove_takes_its_own_entry) {
    init_stores({}, {}, {}, {song("a"), song("b"), song("a"), song("c")}, 3);
    const auto tracks = fw::reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    mount_list(TrackListSource(tracks), TrackListKind::queue());
    // Rows follow queue order, so index 2 is the second "a". Removing by track id would show up
    // here: dropping the first copy leaves b, a, c, and dropping both leaves b, c.
    const auto second_a = [&] { return h.find_all(by_test_id("row-more"))[2]; };
    h.press(second_a());
    h.advance(300ms);
    choose("Remove from queue");
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "b", "c"}));
    // The removed entry stood at 2, before the current one at 3, so the index has to drop to 2 to
    // stay on "c".
    EXPECT_EQ(current(), 2u) << "the same item stays current";
    h.press(h.find_all(by_test_id("row-more"))[1]);
    h.advance(300ms);
    choose("Remove from queue");
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "c"}));
    // After "b" is gone, "c" is at index 1 and is the current entry, so this press aims at the one
    // row whose removal must do nothing.
    h.press(h.find_all(by_test_id("row-more"))[1]);
    h.advance(300ms);
    choose("Remove from queue");
    EXPECT_EQ(ids_of(queue()), (std::vector<std::string>{"a", "c"})) << "the current entry is never removed";
}

TEST_F(TrackRowMenu, adding_to_a_local_playlist_adds_once_and_toasts_once) {
    init_stores(songs(2), {playlist("p1", "Mine", {"t0"})});
    mount_list(library_source(), TrackListKind::library());
    open_menu("t1");
    choose("Add to Mine");
    EXPECT_EQ(library::find_playlist("p1")->track_ids, (std::vector<std::string>{"t0", "t1"}));
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Added to the playlist"}}));

    // Both ways of being in the playlist already are tried: t1 was added through the menu a moment
    // ago, t0 was there from the start.
    open_menu("t1");
    choose("Add to Mine");
    open_menu("t0");
    choose("Add to Mine");
    EXPECT_EQ(library::find_playlist("p1")->track_ids, (std::vector<std::string>{"t0", "t1"}));
    EXPECT_EQ(toasts.seen.size(), 1u) << "a track already there adds nothing and says nothing";
}

TEST_F(TrackRowMenu, save_to_library_toasts_only_when_it_added_and_a_new_playlist_is_named_after_the_track) {
    init_stores({}, {});
    auto results = fw::reactive::create_signal(std::vector<Track>{song("r")});
    std::vector<std::string> opened;
    // The callback receives the id of the playlist just made, which the test cannot know
    // beforehand and needs for the lookup below.
    mount_list(TrackListSource(results), TrackListKind::search(),
               {.open_playlist = [&opened](const std::string& id) { opened.push_back(id); }});
    open_menu("r");
    choose("Save to library");
    open_menu("r");
    choose("Save to library");
    EXPECT_EQ(ids_of(library::use_library().tracks.get_untracked()), std::vector<std::string>{"r"});
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Saved to your library"}}));

    open_menu("r");
    choose("New playlist with this track");
    ASSERT_EQ(opened.size(), 1u);
    const auto made = library::find_playlist(opened[0]);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Title r");
    EXPECT_EQ(made->track_ids, std::vector<std::string>{"r"});
}

TEST_F(TrackRowMenu, a_web_tracks_menu_offers_the_editable_playlists_of_its_source_once_loaded) {
    init_stores({song("s1", "spotify")}, {});
    mount_list(library_source(), TrackListKind::library());
    open_menu("s1");
    EXPECT_EQ(spotify().playlist_replies.calls(), 1);
    // The four are "Play next", "Add to queue", "New playlist with this track" and "Remove from
    // library".
    EXPECT_EQ(entry_labels().size(), 4u) << "nothing shows while the list loads";
    // Only w1 is editable, so of the two playlists in the reply just "Add to Gym" appears, in the
    // place where local playlists are listed.
    ASSERT_TRUE(spotify().playlist_replies.settle(
        std::vector<plugins::RemotePlaylistInfo>{web_list("w1", "Gym", true), web_list("w2", "Liked", false)}));
    (void)spotify().shelf_replies.settle(std::vector<plugins::Shelf>{});
    h.advance(100ms);
    EXPECT_EQ(entry_labels(), (std::vector<std::string>{"Play next", "Add to queue", "Add to Gym",
                                                        "New playlist with this track", "Remove from library"}));
    close_menu();
    open_menu("s1");
    EXPECT_EQ(spotify().playlist_replies.calls(), 1) << "a loaded list is not fetched again";
}

TEST_F(TrackRowMenu, a_failing_web_source_is_asked_once_per_opening_and_not_again_within_the_pause) {
    init_stores({song("s1", "spotify"), song("s2", "spotify")}, {});
    mount_list(library_source(), TrackListKind::library());
    open_menu("s1");
    ASSERT_EQ(spotify().playlist_replies.calls(), 1);
    ASSERT_TRUE(spotify().playlist_replies.settle(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "offline"})));
    (void)spotify().shelf_replies.settle(
        std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "offline"}));
    // The menu stays open during these two seconds, so a menu that fetched again on seeing the
    // failed state would raise the call count.
    h.advance(2s);
    EXPECT_TRUE(remote::source_playlists("spotify").is_failed());
    EXPECT_EQ(spotify().playlist_replies.calls(), 1) << "the failure itself does not start another fetch";
    EXPECT_TRUE(menu_is_open());
    EXPECT_EQ(entry_labels().size(), 4u) << "the other entries stay";

    close_menu();
    // A different track of the same source: the pause belongs to the source, not to the row whose
    // menu met the failure.
    open_menu("s2");
    EXPECT_EQ(spotify().playlist_replies.calls(), 1) << "not again within the pause";
    close_menu();
    // The opening of s2 came 2.3 s after the failure (2 s plus one close) and must not fetch. The
    // next one comes at about 33.9 s and must, so the pause has to end between the two.
    h.advance(31s);
    open_menu("s1");
    EXPECT_EQ(spotify().playlist_replies.calls(), 2) << "a later opening tries again";
}

}  // namespace
}  // namespace tolvex::tracks
