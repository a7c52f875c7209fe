// The history page lists the visible plays, one row per play; the source chips and the filter narrow
// the rows but not the count; clearing asks first, and on confirm removes the plays made here while the
// plays a service reported stay stored, hidden; cancelling changes nothing.

#include "pages/history/history_page.h"

#include "pages/frame/page_fixture.h"
#include "pages/history/played_playlists.h"
#include "pages/history/played_section.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"

#include <nlohmann/json.hpp>

namespace tolvex::pages::testing {
namespace {

class HistoryPage : public PageTest {
protected:
    // The stores must exist before this call, so each test runs init_stores() with its plays
    // first.
    void show() { mount_page(history_page); }

    // The stored plays: key and hidden flag, in stored order.
    std::vector<std::pair<std::string, bool>> stored_plays() {
        // Reads the saved JSON and not the store in memory, so a test sees what was really
        // written. With nothing saved the list is empty; a play without a hidden flag counts as
        // visible.
        std::vector<std::pair<std::string, bool>> plays;
        const auto text = stored("tolvex.history");
        if (!text)
            return plays;
        for (const auto& play : nlohmann::json::parse(*text))
            plays.emplace_back(play.value("key", ""), play.value("hidden", false));
        return plays;
    }
};

// Builds a play with the fields the page sorts out by. The time is the same for each one, so a
// test's "newest first" rests on the order in the vector, not on at_ms.
Play play(std::string key, Track track, bool in_app, std::optional<std::uint64_t> source_ms = std::nullopt,
          bool hidden = false) {
    Play p;
    p.key = std::move(key);
    p.track = std::move(track);
    p.at_ms = 1'700'000'000'000;
    p.in_app = in_app;
    p.source_ms = source_ms;
    p.hidden = hidden;
    return p;
}

// Newest first: a local play twice, a YouTube track played here, one YouTube reported, one hidden.
std::vector<Play> sample_history() {
    // The album is in mixed case and the word is not in the other samples, so the filter "hits"
    // below can match this track alone and must ignore case.
    Track yt = song("yt1", "youtube");
    yt.album = "Greatest HITS";
    return {
        play("k1", song("a"), true),
        play("k2", yt, true),
        play("k3", song("yt2", "youtube"), false, 1'699'000'000'000),
        play("k4", song("a"), true),
        play("k5", song("gone"), true, std::nullopt, true),
    };
}

TEST_F(HistoryPage, lists_one_row_per_visible_play_and_counts_them) {
    init_stores({}, {}, sample_history());
    show();
    // Five plays less the hidden k5 leave four; k1 and k4 are the same track and keep a row each.
    EXPECT_EQ(rows().size(), 4u) << "the hidden play is not listed; two plays of one track are two rows";
    EXPECT_TRUE(shows_text("4 plays"));
    EXPECT_FALSE(is_disabled(HISTORY_CLEAR_TEST_ID));
}

TEST_F(HistoryPage, source_chips_and_the_filter_narrow_the_rows_but_not_the_count) {
    init_stores({}, {}, sample_history());
    show();
    // Worked from the samples: "tolvex" gives k1, k2 and k4, because k3 was reported by its
    // service and k5 is hidden; "youtube" gives k2 and k3; "local" gives k1 and k4. The chip and
    // the text must both match, so "local" with "hits" gives none.
    const struct {
        const char* chip;
        const char* filter;
        std::size_t rows;
    } cases[] = {
        {"tolvex", "", 3},                                                // plays made here, whatever their source
        {"youtube", "", 2},                                               // played here or reported
        {"local", "", 2},       {"all", "hits", 1},                       // the album, any case
        {"youtube", "hits", 1}, {"local", "hits", 0}, {"all", "yt2", 1},  // in the title "Title yt2"
        {"all", "/music", 0},                                             // locators are not searched
    };
    // The cases share one mounted page, so the chip and the text of one case are still there when
    // the next begins.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " / " + c.filter);
        press(std::string("source-tab-") + c.chip);
        h.focus(h.find(by_test_id("filter-field")));
        // Selects and deletes what the last case typed. Without this "hits" would stay in front of
        // the next text; for an empty filter the deletion is the whole edit.
        h.key("mod+a");
        h.key("backspace");
        h.type_text(c.filter);
        h.settle();
        EXPECT_EQ(rows().size(), c.rows);
        EXPECT_TRUE(shows_text("4 plays"));
        EXPECT_FALSE(shows_text("Nothing played yet")) << "a filter that matches nothing shows the empty list";
    }
}

TEST_F(HistoryPage, clearing_asks_and_keeps_the_reported_plays_stored_but_hidden) {
    init_stores({}, {}, sample_history());
    show();
    press(HISTORY_CLEAR_TEST_ID);
    // Stops here if the dialog did not open, since the next line presses a button inside it.
    ASSERT_TRUE(shows_text("Clear your listening history?"));
    press("dialog-cancel");
    // Time passes before the rows are counted, so that a removal that came late would show as
    // well.
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(rows().size(), 4u) << "cancelling changes nothing";

    press(HISTORY_CLEAR_TEST_ID);
    press("dialog-confirm");
    h.advance(std::chrono::milliseconds(500));
    h.settle();
    EXPECT_TRUE(shows_text("Nothing played yet"));
    EXPECT_TRUE(shows_text("0 plays"));
    EXPECT_TRUE(is_disabled(HISTORY_CLEAR_TEST_ID));
    const auto kept = stored_plays();
    // k1, k2 and k4 were played here and are gone, and so is k5, which was hidden already. Just
    // k3, the reported play, stays in storage, now with its hidden flag set, which is why the page
    // says "0 plays".
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, bool>>{{"k3", true}}));
}

TEST_F(HistoryPage, an_empty_history_shows_the_empty_state_and_cannot_be_cleared) {
    init_stores();
    show();
    EXPECT_TRUE(shows_text("Nothing played yet"));
    EXPECT_TRUE(shows_text("0 plays"));
    EXPECT_TRUE(is_disabled(HISTORY_CLEAR_TEST_ID));
}

// Makes a play started from a playlist. The track's id is built from the key before the key is
// moved into play(); the other way round it would be built from a moved-from string. The play
// counts as made here, which the "tolvex" filter below relies on.
Play from(std::string key, PlayedFrom origin, std::optional<std::string> artwork = std::nullopt, bool hidden = false) {
    Track t = song("s" + key);
    t.artwork = std::move(artwork);
    Play p = play(std::move(key), t, true, std::nullopt, hidden);
    p.origin = std::move(origin);
    return p;
}

// Takes the name from the entry's origin, so the tests see the name the function settled on, which
// for a renamed local playlist differs from the one its plays recorded.
std::vector<std::string> names_of(const std::vector<PlaylistPlayed>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.origin.name);
    return names;
}

TEST(PlayedPlaylists, one_entry_per_playlist_newest_first_with_the_newest_cover_and_current_names) {
    // Newest first. Plays 1 and 3 share p1, and 2 and 6 share Spotify's x; play 4 has the id x
    // from another source and so makes an entry of its own. Play 5 drops out because its playlist
    // has no current name, play 7 because it is hidden.
    const std::vector<Play> plays = {
        from("1", PlayedFrom::playlist("p1", "Old name")),
        from("2", PlayedFrom::remote("spotify", "x", "Road Trip"), "cover-new.jpg"),
        from("3", PlayedFrom::playlist("p1", "Older name"), "cover-p1.jpg"),
        from("4", PlayedFrom::remote("youtube", "x", "Same id, other source")),
        from("5", PlayedFrom::playlist("gone", "Deleted")),
        from("6", PlayedFrom::remote("spotify", "x", "Road Trip"), "cover-old.jpg"),
        from("7", PlayedFrom::playlist("p2", "Hidden only"), std::nullopt, true),
    };
    // Plays the part of the current library: nullopt means the local playlist is gone. p2 has a
    // name here, so its absence from the result can come only from the hidden flag.
    const PlaylistName name_of = [](const std::string& id) -> std::optional<std::string> {
        if (id == "p1")
            return "Renamed";
        if (id == "p2")
            return "Hidden only";
        return std::nullopt;
    };
    const auto all = playlists_played(plays, "", "all", name_of);
    EXPECT_EQ(names_of(all), (std::vector<std::string>{"Renamed", "Road Trip", "Same id, other source"}));
    // Play 1 is the newest of p1 but has no artwork, so the cover comes from play 3, while the
    // entry's place in the list still follows play 1.
    EXPECT_EQ(all[0].cover, std::optional<std::string>("cover-p1.jpg")) << "the newest play with artwork";
    EXPECT_EQ(all[1].cover, std::optional<std::string>("cover-new.jpg"));
    // The entry carries the newest play of its group, 2 and not 6.
    EXPECT_EQ(all[1].play.key, "2");

    EXPECT_EQ(names_of(playlists_played(plays, "", "spotify", name_of)), (std::vector<std::string>{"Road Trip"}));
    // The three entries all stay, since from() marks its plays as made here, the Spotify and
    // YouTube ones too.
    EXPECT_EQ(names_of(playlists_played(plays, "", "tolvex", name_of)).size(), 3u);
    // Neither recorded name of p1, "Old name" or "Older name", contains the text, so a search over
    // the recorded names would find nothing.
    EXPECT_EQ(names_of(playlists_played(plays, "RENA", "all", name_of)), (std::vector<std::string>{"Renamed"}))
        << "the search matches the current name";
}

TEST(PlayedPlaylists, the_twelve_are_chosen_before_the_filters) {
    // Thirteen different playlists, newest first. The last and oldest, number 12, is the one from
    // Spotify, so cutting to twelve removes it before the source filter looks at the list.
    std::vector<Play> plays;
    for (int i = 0; i < 13; ++i)
        plays.push_back(from(std::to_string(i), PlayedFrom::remote(i == 12 ? "spotify" : "youtube", std::to_string(i),
                                                                   "List " + std::to_string(i))));
    // Knows no playlist at all, yet the web playlists are listed: a missing current name removes
    // local playlists, not those of a service.
    const PlaylistName none = [](const std::string&) { return std::nullopt; };
    EXPECT_EQ(playlists_played(plays, "", "all", none).size(), MAX_PLAYED_PLAYLISTS);
    EXPECT_TRUE(playlists_played(plays, "", "spotify", none).empty()) << "the oldest is not shown even when filtered";
}

TEST_F(HistoryPage, a_card_of_a_local_playlist_plays_it_from_its_first_track) {
    Playlist mix;
    mix.id = "mix";
    mix.name = "Evening Mix";
    mix.track_ids = {"a", "b"};
    // The one play is of track "s1", which is neither in the library nor in the playlist. A queue
    // of a and b can therefore come only from the playlist itself.
    init_stores({song("a"), song("b")}, {mix}, {from("1", PlayedFrom::playlist("mix", "Evening Mix"))});
    show();
    ASSERT_TRUE(h.find_first(by_test_id(PLAYED_PLAYLISTS_TEST_ID)));
    EXPECT_TRUE(shows_text("Playlists played"));
    EXPECT_TRUE(shows_text("Evening Mix"));
    h.advance(std::chrono::milliseconds(600));
    h.settle();
    EXPECT_EQ(rows().size(), 1u) << "the plays stay listed under the row of playlists";
    h.press(h.find(fw::testing::by_label("Play Evening Mix")));
    h.settle();
    EXPECT_EQ(tracks::testing::ids_of(queue()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(current(), std::optional<std::uint64_t>(0));
    // The assertion guards the dereference in the next line. The origin is what ties the queue to
    // the playlist it was started from.
    ASSERT_TRUE(player::use_player().origin.get_untracked());
    EXPECT_EQ(player::use_player().origin.get_untracked()->id, "mix");

    h.focus(h.find(by_test_id("filter-field")));
    // Neither the playlist's name nor the one listed play contains this text, so the row of
    // playlists has to go as a whole, not just lose a card.
    h.type_text("zzz");
    h.settle();
    EXPECT_FALSE(h.find_first(by_test_id(PLAYED_PLAYLISTS_TEST_ID))) << "a search that matches no name hides the row";
}

TEST_F(HistoryPage, a_card_of_a_web_playlist_plays_it_from_the_stores_copy_where_it_stands) {
    // The library and the playlists are empty, so the two tracks expected in the queue can be
    // found nowhere but in the entry written below.
    init_stores({}, {}, {from("1", PlayedFrom::remote("spotify", "road", "Road Trip"))});
    plugins::RemotePlaylist opened;
    opened.info.source = "spotify";
    opened.info.id = "road";
    opened.info.name = "Road Trip";
    opened.tracks = {song("w1", "spotify"), song("w2", "spotify")};
    // The key is made from the same source and id as the play's origin, which is how the card
    // finds this copy. It is stored as loaded, with its tracks, before the page is shown.
    remote::write_opened_entry(remote::opened_key("spotify", "road"), remote::OpenedState::loaded(opened));
    shell::init_shell_state();
    show();
    h.advance(std::chrono::milliseconds(600));
    // Read before the press and compared after it, because a press on the card could also have
    // opened the playlist's page.
    const shell::Route before = shell::read_route();
    h.press(h.find(fw::testing::by_label("Play Road Trip")));
    h.settle();
    EXPECT_EQ(tracks::testing::ids_of(queue()), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(player::use_player().origin.get_untracked(), PlayedFrom::remote("spotify", "road", "Road Trip"));
    EXPECT_EQ(shell::read_route(), before) << "the page stays";
}

}  // namespace
}  // namespace tolvex::pages::testing
