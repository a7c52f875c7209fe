// The library store and the local playlists: the edge cases of the store's writers, checked in the
// value that reaches "storage.json", and the stop before init.

#include "library/library_store.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "library/library_writers.h"
#include "library/playlist_writers.h"
#include "library/row_actions.h"
#include "library_fixture.h"
#include "wiring/root_wiring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolvex::library {
namespace {

namespace reactive = framework::reactive;
using testing::track;

// Adds two ways to watch a save to the shared library fixture: the text that landed in the file,
// and how often a reader of the playlists was woken. A test that looks at the file calls
// use_file_storage() before init_library(); the others check signals, return values, toasts, log
// records or the stop itself.
class LibraryStore : public testing::LibraryTest {
protected:
    // The text of `key` inside "storage.json", once the writer caught up.
    std::optional<std::string> in_file(std::string_view key) {
        // The flush comes before the read, or the file could still hold the state from before the
        // call under test. EXPECT is used because gtest's ASSERT macros return without a value and
        // so cannot stand in a function that returns one.
        EXPECT_TRUE(framework::storage::flush_storage());
        const auto text = tolvex::testing::read_file(m_folder.path() / "storage.json");
        // Parsing an empty text would throw, so no text is answered as "key not there". That lets
        // a test ask for a key before anything was saved.
        if (text.empty())
            return std::nullopt;
        const auto store = nlohmann::json::parse(text);
        if (!store.contains(std::string(key)))
            return std::nullopt;
        // Each value in the file is itself JSON kept as a string, so it is decoded twice: here the
        // outer object gives up the string, and playlists_in_file() parses that string again.
        return store[std::string(key)].get<std::string>();
    }
    nlohmann::json playlists_in_file() {
        // An absent key turns into the JSON value null instead of an exception about an empty
        // optional, so the failure shows up where the test looks into the array.
        return nlohmann::json::parse(in_file(persist::PLAYLISTS_KEY).value_or("null"));
    }

    // Counts the runs of an effect that reads the playlists (the run at creation included).
    reactive::Effect watch_playlists() {
        return reactive::create_effect([] { (void)read_playlists(); });
    }
};

// One row of the table: `given` goes to create_playlist and `stored` is what must come back.
// `name` becomes the suffix of the test's name, so it has to be unique and made of letters, digits
// and underscores.
struct NameCase {
    std::string_view name;
    std::string given;
    std::string stored;
};

// gtest finds this overload by its argument's type and prints the case's name in a failure, not
// the raw bytes of the struct.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

// The fourth row needs trimming by character, not by byte: U+3000 takes three bytes in UTF-8 and
// U+00A0 takes two, and none of them is an ASCII space. The last row shows that just the ends are
// touched: the two spaces inside "Late  night" stay.
const NameCase NAME_CASES[] = {
    {"spaces_around_a_name_are_trimmed", "  Road trip  ", "Road trip"},
    {"an_empty_name_is_new_playlist", "", "New playlist"},
    {"a_name_of_spaces_and_tabs_is_new_playlist", " \t  \t", "New playlist"},
    {"unicode_white_space_is_trimmed_too", "\u3000Jazz\u00A0", "Jazz"},
    {"inner_spaces_stay", " Late  night ", "Late  night"},
};

class PlaylistNames : public LibraryStore, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PlaylistNames, create_playlist_stores_the_trimmed_name_or_the_untitled_text) {
    use_file_storage();
    init_library();
    const auto id = create_playlist(GetParam().given);
    // The id is new on each run, so the expected text is built around the one returned. The name
    // goes through dump(), which adds the quotes and any escapes. Comparing the whole text also
    // fixes the order of the members and the absence of white space.
    const auto expected = R"([{"id":")" + id + R"(","name":)" + nlohmann::json(GetParam().stored).dump() +
                          R"(,"track_ids":[],"created_ms":1700000000000,"tracks":[]}])";
    EXPECT_EQ(in_file(persist::PLAYLISTS_KEY), expected);
}

INSTANTIATE_TEST_SUITE_P(Library, PlaylistNames, ::testing::ValuesIn(NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LibraryStore, two_new_playlists_get_fresh_ids_of_16_hex_digits_in_creation_order) {
    init_library();
    const auto first = create_playlist("A");
    const auto second = create_playlist("B");
    for (const auto& id : {first, second}) {
        ASSERT_EQ(id.size(), 16u);
        // npos means no character outside the set was found. The set has lower-case letters alone,
        // so an id in upper-case hex would fail here.
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
    EXPECT_NE(first, second);
    const auto playlists = use_library().playlists.get_untracked();
    ASSERT_EQ(playlists.size(), 2u);
    EXPECT_EQ(playlists[0].id, first);
    EXPECT_EQ(playlists[1].id, second);
}

TEST_F(LibraryStore, adding_a_b_a_to_an_empty_playlist_adds_two_ids_and_keeps_one_copy_of_each) {
    use_file_storage();
    init_library();
    const auto id = create_playlist("Mix");
    // The count is of ids newly listed: a makes 1, b makes 2, and the second a is already in the
    // playlist by then and leaves it at 2. Duplicates inside one call are therefore caught as well
    // as those from earlier calls.
    EXPECT_EQ(add_to_playlist(id, {track("a"), track("b"), track("a")}), 2u);
    const auto stored = playlists_in_file();
    EXPECT_EQ(stored[0]["track_ids"], nlohmann::json::array({"a", "b"}));
    ASSERT_EQ(stored[0]["tracks"].size(), 2u);
    EXPECT_EQ(stored[0]["tracks"][0]["id"], "a");
    EXPECT_EQ(stored[0]["tracks"][1]["id"], "b");
}

TEST_F(LibraryStore, an_id_already_listed_but_not_kept_adds_no_id_but_keeps_the_track) {
    // The playlist names "a" in track_ids but holds no copy of it in tracks. The two lists are
    // filled independently: the id is known and gives a count of 0, while the missing copy is
    // still added.
    Playlist playlist{"p1", "Old", {"a"}, 5, {}, std::nullopt};
    init_library({}, {playlist});
    EXPECT_EQ(add_to_playlist("p1", {track("a")}), 0u);
    const auto stored = use_library().playlists.get_untracked();
    EXPECT_EQ(stored[0].track_ids, std::vector<std::string>{"a"});
    ASSERT_EQ(stored[0].tracks.size(), 1u);
    EXPECT_EQ(stored[0].tracks[0], track("a"));
}

TEST_F(LibraryStore, an_unknown_playlist_id_adds_nothing_wakes_nobody_and_still_saves) {
    use_file_storage();
    Playlist playlist{"p1", "Kept", {}, 5, {}, std::nullopt};
    init_library({}, {playlist});
    auto watcher = watch_playlists();
    // Starting the library writes nothing by itself. This check is what makes the later one
    // meaningful: the text found after add_to_playlist can come from that call alone.
    EXPECT_EQ(in_file(persist::PLAYLISTS_KEY), std::nullopt);
    EXPECT_EQ(add_to_playlist("nope", {track("a")}), 0u);
    // The single run is the one at creation. A writer that notified its readers without having
    // changed anything would make it 2.
    EXPECT_EQ(watcher.run_count(), 1u);
    EXPECT_EQ(in_file(persist::PLAYLISTS_KEY),
              R"([{"id":"p1","name":"Kept","track_ids":[],"created_ms":5,"tracks":[]}])");
}

TEST_F(LibraryStore, add_to_library_appends_only_new_ids_in_order_and_always_saves) {
    use_file_storage();
    init_library({track("b")});
    // "b" is there from the start, so a and c are counted and go behind it in the order given,
    // which makes b, a, c.
    EXPECT_EQ(add_to_library({track("a"), track("b"), track("c")}), 2u);
    std::vector<std::string> ids;
    for (const auto& t : use_library().tracks.get_untracked())
        ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c"}));
    const auto first = in_file(persist::LIBRARY_KEY);
    ASSERT_TRUE(first);
    EXPECT_EQ(nlohmann::json::parse(*first).size(), 3u);
    EXPECT_EQ(add_to_library({track("a"), track("a")}), 0u);
    // Both tracks are known by now, so the list is saved with the same content and the text must
    // match the earlier one to the byte.
    EXPECT_EQ(in_file(persist::LIBRARY_KEY), first);
}

TEST_F(LibraryStore, only_known_tracks_still_save_the_library) {
    use_file_storage();
    init_library({track("a")});
    EXPECT_EQ(add_to_library({track("a")}), 0u);
    EXPECT_TRUE(in_file(persist::LIBRARY_KEY).has_value());
}

TEST_F(LibraryStore, playlist_tracks_prefers_the_library_copy_then_the_kept_copy_and_skips_the_rest) {
    auto in_library = track("a", "local", "New title");
    // Each id stands for one road: "a" is in the library and kept with an older title, "b" is kept
    // alone, and "c" is in neither place. Three ids therefore give two tracks, with no gap left
    // for "c".
    Playlist playlist{"p1", "P", {"a", "b", "c"}, 0, {track("a", "local", "Old title"), track("b")}, std::nullopt};
    init_library({in_library}, {playlist});
    const auto tracks = playlist_tracks("p1");
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].title, "New title");
    EXPECT_EQ(tracks[1], track("b"));
    EXPECT_TRUE(playlist_tracks("unknown").empty());
}

TEST_F(LibraryStore, playlist_reads_follow_each_change_of_the_library_and_take_the_first_track_of_an_id) {
    auto second_b = track("b", "local", "Second b");
    second_b.artwork = "b.img";
    auto kept_c = track("c", "local", "Kept c");
    kept_c.artwork = "c.img";
    // The id "b" occurs twice in the library, and just the second track has artwork. "c" is
    // missing there and comes from the copy kept in the playlist.
    init_library({track("a"), track("b", "local", "First b"), second_b},
                 {Playlist{"p1", "P", {"a", "b", "c"}, 0, {kept_c}, std::nullopt}});
    const auto titles = [] {
        std::vector<std::string> out;
        for (const auto& t : playlist_tracks("p1"))
            out.push_back(t.title);
        return out;
    };
    // The memo reads the playlist and the library while it computes, which is how it notices the
    // later changes. It dereferences find_playlist without a check, so "p1" has to exist whenever
    // it runs.
    auto cover = framework::reactive::create_memo([] {
        const auto first = first_playlist_track_with_artwork(*find_playlist("p1"));
        return first ? first->title : std::string("none");
    });
    EXPECT_EQ(titles(), (std::vector<std::string>{"Title a", "First b", "Kept c"}));
    EXPECT_EQ(cover.get_untracked(), "Kept c") << "the second track of an id is never read";

    use_library().tracks.update([](std::vector<Track>& tracks) { tracks[0].artwork = "a.img"; });
    EXPECT_EQ(cover.get_untracked(), "Title a");
    // This drops "Title a" and "First b". "a" has no kept copy and vanishes from the playlist,
    // while "Second b" becomes the first track of its id, so its artwork now counts and it is the
    // cover.
    use_library().tracks.update([](std::vector<Track>& tracks) { tracks.erase(tracks.begin(), tracks.begin() + 2); });
    EXPECT_EQ(titles(), (std::vector<std::string>{"Second b", "Kept c"}));
    EXPECT_EQ(cover.get_untracked(), "Second b");
    use_library().tracks.set({});
    EXPECT_EQ(titles(), std::vector<std::string>{"Kept c"});
    EXPECT_EQ(cover.get_untracked(), "Kept c");
}

TEST_F(LibraryStore, a_playlist_with_an_origin_stores_it_last_and_one_without_has_no_member) {
    use_file_storage();
    Playlist own{"p1", "Own", {}, 1, {}, std::nullopt};
    Playlist imported{"p2", "Imported", {}, 2, {}, Origin{"spotify", "abc"}};
    init_library({}, {own, imported});
    // The save is asked for directly, since starting the library with these playlists does not
    // write them.
    save_playlists();
    EXPECT_EQ(in_file(persist::PLAYLISTS_KEY),
              R"([{"id":"p1","name":"Own","track_ids":[],"created_ms":1,"tracks":[]},)"
              R"({"id":"p2","name":"Imported","track_ids":[],"created_ms":2,"tracks":[],)"
              R"("origin":{"source":"spotify","id":"abc"}}])");
}

TEST_F(LibraryStore, storing_no_playlists_writes_an_empty_array) {
    use_file_storage();
    init_library();
    save_playlists();
    // An empty list is stored as an array, not as null and not by leaving the key out.
    EXPECT_EQ(in_file(persist::PLAYLISTS_KEY), "[]");
}

TEST_F(LibraryStore, saving_the_queue_makes_a_winamp_list_and_an_empty_queue_makes_nothing) {
    init_library();
    std::vector<Track> queue;
    // The lambda refers to the local queue and copies it at each call, so the assignment further
    // down is seen by the second save without wiring again. The wiring is cleared at the end
    // because it still points at that local.
    wiring::fill_root_wiring({.queue_tracks = [&queue] { return queue; }});
    save_queue_as_playlist();
    EXPECT_TRUE(use_library().playlists.get_untracked().empty());
    EXPECT_TRUE(toasts.seen.empty());
    queue = {track("a"), track("b")};
    save_queue_as_playlist();
    const auto playlists = use_library().playlists.get_untracked();
    ASSERT_EQ(playlists.size(), 1u);
    EXPECT_EQ(playlists[0].name, "Winamp list");
    EXPECT_EQ(playlists[0].track_ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(toasts.seen,
              (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Saved the list as a playlist"}}));
    wiring::clear_root_wiring();
}

TEST_F(LibraryStore, rename_trims_and_a_blank_name_keeps_the_old_one) {
    init_library({}, {Playlist{"p1", "Old", {}, 0, {}, std::nullopt}});
    // The blank name trims to nothing, and the answer false tells that the name was left alone.
    // This differs from create_playlist, which puts "New playlist" in place of a blank name.
    EXPECT_FALSE(rename_playlist("p1", " \t"));
    EXPECT_EQ(find_playlist("p1")->name, "Old");
    EXPECT_TRUE(rename_playlist("p1", "  New  "));
    EXPECT_EQ(find_playlist("p1")->name, "New");
}

TEST_F(LibraryStore, delete_remove_move_and_reorder_change_only_their_playlist) {
    init_library({}, {Playlist{"p1", "One", {"a", "b", "c", "d"}, 0, {track("a"), track("b")}, std::nullopt},
                      Playlist{"p2", "Two", {"a"}, 0, {}, std::nullopt}});
    move_in_playlist("p1", "a", -1);  // already first: nothing moves
    move_in_playlist("p1", "b", +1);
    EXPECT_EQ(find_playlist("p1")->track_ids, (std::vector<std::string>{"a", "c", "b", "d"}));
    // "x" is not in the playlist and takes no position. c and b are not named, so they stay at
    // positions 1 and 2 while d and a change places around them.
    const std::vector<std::string> order{"d", "a", "x"};
    reorder_playlist("p1", order);  // positions of a and d (0 and 3) receive d then a
    EXPECT_EQ(find_playlist("p1")->track_ids, (std::vector<std::string>{"d", "c", "b", "a"}));
    const std::vector<std::string> gone{"a"};
    // The id and the kept copy go together: the kept tracks were a and b, and one is left. "p2"
    // lists "a" too and must not lose it.
    remove_from_playlist("p1", gone);
    EXPECT_EQ(find_playlist("p1")->track_ids, (std::vector<std::string>{"d", "c", "b"}));
    ASSERT_EQ(find_playlist("p1")->tracks.size(), 1u);
    EXPECT_EQ(find_playlist("p2")->track_ids, std::vector<std::string>{"a"});
    delete_playlist("p1");
    ASSERT_EQ(read_playlists().size(), 1u);
    EXPECT_EQ(read_playlists()[0].id, "p2");
}

TEST_F(LibraryStore, removing_a_library_track_leaves_a_copy_in_the_playlists_that_name_it) {
    init_library({track("a"), track("b")}, {Playlist{"p1", "One", {"a"}, 0, {}, std::nullopt}});
    const std::vector<std::string> gone{"a"};
    remove_from_library(gone);
    ASSERT_EQ(read_library().size(), 1u);
    EXPECT_EQ(read_library()[0].id, "b");
    // The playlist began with no kept copy, and the library no longer has "a", so this track can
    // come from nowhere but a copy made during the removal.
    EXPECT_EQ(playlist_tracks("p1"), std::vector<Track>{track("a")});
}

TEST_F(LibraryStore, reordering_the_library_moves_only_the_named_tracks) {
    init_library({track("a"), track("x"), track("b"), track("c")});
    // The named tracks stand at positions 0, 2 and 3, and those places receive c, a, b in that
    // order. x is not named and keeps position 1.
    const std::vector<std::string> order{"c", "a", "b"};
    reorder_library(order);
    std::vector<std::string> ids;
    for (const auto& t : read_library())
        ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "x", "a", "b"}));
}

TEST_F(LibraryStore, a_row_track_added_to_a_playlist_toasts_once_and_a_row_without_track_does_nothing) {
    init_library({}, {Playlist{"p1", "A", {}, 0, {}, std::nullopt}, Playlist{"p2", "B", {}, 0, {}, std::nullopt}});
    const auto entries = add_to_playlist_menu();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (PlaylistMenuEntry{"p1", "Add to A"}));
    EXPECT_EQ(entries[1], (PlaylistMenuEntry{"p2", "Add to B"}));
    // An empty optional is a row with no track: no id, no toast. Of the two calls after it, the
    // second finds the id already listed, which is why one toast is expected and not two.
    add_row_track_to_playlist("p1", std::nullopt);
    add_row_track_to_playlist("p1", track("a"));
    add_row_track_to_playlist("p1", track("a"));
    EXPECT_EQ(find_playlist("p1")->track_ids, std::vector<std::string>{"a"});
    EXPECT_EQ(toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Success, "Added to the playlist"}}));
}

TEST_F(LibraryStore, unreadable_stored_playlists_give_an_empty_list_and_one_warning) {
    // The text is valid JSON but an object where an array is expected. The library beside it is
    // well formed and must still load, so one bad list does not take the other with it.
    store(persist::PLAYLISTS_KEY, "{}");
    store(persist::LIBRARY_KEY, R"([{"id":"a","source":"local","title":"A","locator":"/a"}])");
    const auto lists = load_stored_lists(nullptr);
    EXPECT_TRUE(lists.playlists.empty());
    ASSERT_EQ(lists.tracks.size(), 1u);
    const auto records = persist_records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, framework::log::Level::Warn);
    EXPECT_TRUE(records[0].message.starts_with("storage `tolvex.playlists` is unreadable: ")) << records[0].message;
}

using LibraryStoreDeathTest = LibraryStore;

// gtest runs suites whose names end in DeathTest before the others. The statement runs in a child
// process, and the text is searched for in what that child writes to its error output. No
// init_library() comes first, which is the whole point.
TEST_F(LibraryStoreDeathTest, reading_before_init_stops_with_the_stores_message) {
    EXPECT_DEATH((void)read_library(), "library::init runs in the root");
}

}  // namespace
}  // namespace tolvex::library
