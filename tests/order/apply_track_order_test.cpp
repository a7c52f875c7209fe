// Writing a new order back to the list's owner, through the real stores: the library and a local
// playlist are rearranged and saved, the queue keeps its current entry current at its new place and
// refuses an order that does not name every entry exactly once, and the lists that cannot be
// reordered are left alone.

#include "order/apply_track_order.h"

#include "library/library_store.h"
#include "order/queue_snapshot.h"
#include "persist/track_json.h"
#include "player/player_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvex::order {
namespace {

using player::testing::make_track;

// Gives each letter a track whose id is that letter, so a list can be written and compared as a
// short word.
std::vector<Track> tracks_of(const std::string& letters) {
    std::vector<Track> tracks;
    for (const char c : letters)
        tracks.push_back(make_track(std::string(1, c)));
    return tracks;
}

// Joins whole ids, so an id with a repeat mark left on it would also show up as extra characters
// in the result.
std::string letters_of(const std::vector<Track>& tracks) {
    std::string out;
    for (const Track& t : tracks)
        out += t.id;
    return out;
}

std::vector<std::string> ids(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

class ApplyTrackOrder : public player::testing::PlayerTest {
protected:
    std::string library_letters() { return letters_of(library::use_library().tracks.get_untracked()); }
    std::string queue_letters() { return letters_of(store().queue.get_untracked()); }
};

TEST_F(ApplyTrackOrder, an_order_of_some_library_tracks_rearranges_them_among_their_places_and_saves) {
    library::init(tracks_of("abcd"), {});
    start_player();
    // d and b hold places 1 and 3, counted from 0. They share these two places in the new order
    // while a and c stay, so abcd becomes adcb.
    apply_track_order(TrackListKind::library(), ids({"d", "b"}));
    EXPECT_EQ(library_letters(), "adcb");
    const auto saved = stored(persist::LIBRARY_KEY);
    ASSERT_TRUE(saved);
    // In the old order c came before d, so this position in the saved text shows that the new
    // order was written.
    EXPECT_LT(saved->find("\"d\""), saved->find("\"c\""));
    // Ids the library lacks are skipped.
    apply_track_order(TrackListKind::library(), ids({"x", "b", "a"}));
    EXPECT_EQ(library_letters(), "bdca");
}

TEST_F(ApplyTrackOrder, a_playlist_reorders_its_ids_keeps_its_track_copies_and_saves_even_when_unknown) {
    Playlist list;
    list.id = "p1";
    list.name = "Mine";
    list.track_ids = ids({"a", "b", "c"});
    // The playlist names three ids but holds copies of two tracks; c is known neither here nor in
    // the library and must still be moved and kept.
    list.tracks = tracks_of("ab");
    library::init({}, {list});
    start_player();
    apply_track_order(TrackListKind::playlist("p1"), ids({"c", "a", "b"}));
    const auto playlist = library::find_playlist("p1");
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->track_ids, ids({"c", "a", "b"}));
    // The copies keep their own order, as the order of the playlist is that of its ids.
    EXPECT_EQ(letters_of(playlist->tracks), "ab");
    ASSERT_TRUE(stored(persist::PLAYLISTS_KEY));
    EXPECT_LT(stored(persist::PLAYLISTS_KEY)->find("\"c\""), stored(persist::PLAYLISTS_KEY)->find("\"a\""));
    // A playlist that does not exist is passed over, and the one that does stays as it was.
    apply_track_order(TrackListKind::playlist("gone"), ids({"a"}));
    EXPECT_EQ(library::find_playlist("p1")->track_ids, ids({"c", "a", "b"}));
}

TEST_F(ApplyTrackOrder, the_queue_takes_the_new_order_and_its_current_entry_stays_current) {
    library::init({}, {});
    // Entry 2, the c, is current. It moves to the front, so the current index has to change from 2
    // to 0.
    start_with_queue(tracks_of("abcde"), 2);
    apply_track_order(TrackListKind::queue(), ids({"c", "a", "b", "d", "e"}));
    EXPECT_EQ(queue_letters(), "cabde");
    EXPECT_EQ(current(), 0u);
}

TEST_F(ApplyTrackOrder, a_queue_holding_one_track_twice_moves_each_entry_on_its_own) {
    library::init({}, {});
    start_with_queue(tracks_of("aba"), 2);
    // The queue names its second a by the id, a \x01 mark and a count. The "1" is a separate
    // literal because the hex escape would otherwise take it in as another digit.
    const std::string second_a = std::string("a\x01") + "1";
    apply_track_order(TrackListKind::queue(), std::vector<std::string>{second_a, "a", "b"});
    EXPECT_EQ(queue_letters(), "aab");
    EXPECT_EQ(current(), 0u) << "the entry that played (the second a) went first";
    // The marks serve to tell entries apart in the order and must not end up in the stored tracks.
    for (const Track& t : store().queue.get_untracked())
        EXPECT_EQ(t.id.find('\x01'), std::string::npos) << "the queue keeps its own ids";
}

TEST_F(ApplyTrackOrder, a_queue_order_that_does_not_name_every_entry_once_changes_nothing) {
    library::init({}, {});
    start_with_queue(tracks_of("abc"), 1);
    // In turn: an entry missing, one named twice on top of a full list, an unknown id in place of
    // c, the right length but a repeated, and an empty order. The fourth shows that comparing
    // lengths is not enough.
    const std::vector<std::vector<std::string>> bad = {
        ids({"a", "b"}), ids({"a", "b", "c", "c"}), ids({"a", "b", "x"}), ids({"a", "a", "b"}), {}};
    for (const auto& order : bad) {
        apply_track_order(TrackListKind::queue(), order);
        EXPECT_EQ(queue_letters(), "abc");
        EXPECT_EQ(current(), 1u);
    }
}

TEST_F(ApplyTrackOrder, lists_that_cannot_be_reordered_are_left_alone) {
    library::init(tracks_of("ab"), {});
    start_with_queue(tracks_of("ab"), 0);
    // Taken after the setup, whose own writes do not matter here. An equal count at the end shows
    // that nothing was saved, not even an unchanged list.
    const auto writes = memory().writes();
    for (const auto& kind :
         {TrackListKind::search(), TrackListKind::history(), TrackListKind::remote("youtube", "pl", true)}) {
        // The order is the reverse of both lists, so applying it to the wrong one would show as
        // "ba".
        apply_track_order(kind, ids({"b", "a"}));
        EXPECT_EQ(library_letters(), "ab");
        EXPECT_EQ(queue_letters(), "ab");
    }
    EXPECT_EQ(memory().writes(), writes);
}

}  // namespace
}  // namespace tolvex::order
