// The home page: the greeting's hour boundaries in local time; the shelves' lists (each song once, newest
// play first, hidden plays left out, at most 12; the newest added, ties in library order); the hero's count
// and "Play all"; the empty library; cards that play their shelf from their place; the playlists row with
// its covers and counts, and "New playlist"; the six sources with Spotify's readiness.

#include "pages/home/home_page.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/design_scale.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "pages/frame/add_music.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/titled_section.h"
#include "pages/home/home_card.h"
#include "pages/home/home_summary.h"
#include "pages/home/home_values.h"
#include "player/store/player_store.h"
#include "shell/navigation.h"
#include "shell/top_bar.h"
#include "support/stand_in_plugin.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace tolvex::pages::testing {
namespace {

using fw::testing::by_class;
using fw::testing::by_label;
using shell::Route;
using shell::RouteKind;

constexpr std::int64_t DAY_MS = 86'400'000;
constexpr std::int64_t HOUR_MS = 3'600'000;
constexpr std::int64_t MINUTE_MS = 60'000;
// A whole number of days after the epoch, so the time of day in a test comes solely from what is
// added to it.
constexpr std::int64_t SOME_MIDNIGHT_UTC_MS = 20'000 * DAY_MS;

// The key joins the track's id and the time, so several plays of one song have different keys as
// long as their times differ.
Play play_of(const Track& track, std::uint64_t at_ms, bool hidden = false) {
    Play p;
    p.key = track.id + "@" + std::to_string(at_ms);
    p.track = track;
    p.at_ms = at_ms;
    p.hidden = hidden;
    return p;
}

std::vector<std::string> titles(const std::vector<Track>& tracks) {
    std::vector<std::string> out;
    for (const Track& t : tracks)
        out.push_back(t.title);
    return out;
}

TEST(HomeValues, the_greeting_changes_at_the_hour_boundaries_of_local_time) {
    // local_ms is the time on the local clock, not UTC. The rows take the last minute before a
    // boundary and the boundary itself, so 11:59 is still morning and 12:00 is afternoon.
    const struct {
        std::int64_t local_ms;
        std::int32_t offset_s;
        std::string_view key;
    } cases[] = {
        {4 * HOUR_MS + 59 * MINUTE_MS, 0, "home.evening"},
        {5 * HOUR_MS, 0, "home.morning"},
        {11 * HOUR_MS + 59 * MINUTE_MS, 0, "home.morning"},
        {12 * HOUR_MS, 0, "home.afternoon"},
        {17 * HOUR_MS + 59 * MINUTE_MS, 0, "home.afternoon"},
        {18 * HOUR_MS, 0, "home.evening"},
        {30 * MINUTE_MS, 0, "home.evening"},
        {5 * HOUR_MS, 2 * 3600, "home.morning"},   // 03:00 UTC, 05:00 two hours east
        {5 * HOUR_MS, -5 * 3600, "home.morning"},  // 10:00 UTC, 05:00 five hours west
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.local_ms / MINUTE_MS) + " min, offset " + std::to_string(c.offset_s));
        // Turns local time into UTC by taking the offset away: 05:00 two hours east is 5 - 2 =
        // 03:00 UTC, and five hours west 5 + 5 = 10:00. greeting_key() has to add the offset back.
        // The factor 1000LL makes milliseconds of seconds in 64 bits.
        EXPECT_EQ(greeting_key(SOME_MIDNIGHT_UTC_MS + c.local_ms - c.offset_s * 1000LL, c.offset_s), c.key);
    }
    EXPECT_EQ(greeting_key(-1, 0), "home.evening") << "just before 1970 is 23:59:59";
}

TEST(HomeValues, recently_played_keeps_each_song_once_at_its_newest_play_and_at_most_12) {
    const Track a = song("a");
    const Track b = song("b");
    // Track a is played at 100 down to 96 and again at 30, b at 40. The song a takes its place
    // from its newest play, so it comes before b and its play at 30 adds nothing.
    std::vector<Play> plays;  // newest first
    for (int i = 0; i < 5; ++i)
        plays.push_back(play_of(a, 100 - i));
    plays.push_back(play_of(song("hidden"), 50, true));
    plays.push_back(play_of(b, 40));
    plays.push_back(play_of(a, 30));
    EXPECT_EQ(titles(recently_played_from(plays)), (std::vector<std::string>{"Title a", "Title b"}));

    std::vector<Play> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(play_of(song("s" + std::to_string(i)), 1000 - i));
    const auto cut = recently_played_from(many);
    ASSERT_EQ(cut.size(), 12u);
    // Twenty different songs, s0 the newest, are cut after the twelfth, which is s11.
    EXPECT_EQ(cut.back().id, "s11");
    EXPECT_TRUE(recently_played_from({play_of(a, 1, true)}).empty());
}

TEST(HomeValues, recently_added_is_the_12_newest_with_ties_in_library_order) {
    std::vector<Track> library = songs(30);
    for (std::size_t i = 0; i < library.size(); ++i)
        library[i].added_ms = i;
    // Now t3 and t29 share the newest time, and t3 wins as the earlier in the library. Those two
    // and t28 down to t19 make up the twelve.
    library[3].added_ms = 29;  // ties with t29, which comes later in the library
    const auto added = glance_at_library(library).recently_added;
    ASSERT_EQ(added.size(), 12u);
    EXPECT_EQ(added[0].id, "t3");
    EXPECT_EQ(added[1].id, "t29");
    EXPECT_EQ(added[2].id, "t28");
    EXPECT_EQ(added.back().id, "t19");
}

// Libraries in the orders a walk could stumble on, small and large enough to be walked in pieces: each
// keeps what a stable sort by time would put first, and names each source once.
TEST(HomeValues, a_glance_at_the_library_matches_a_stable_sort_by_time_whatever_the_order) {
    struct Arrangement {
        std::string_view name;
        std::size_t size;
        std::uint64_t (*added_ms)(std::size_t i);
    };
    // (i * 37) % 11 takes just eleven values, so many tracks tie: the newest value, 10, falls on
    // indices 8, 19 and 30, which must lead the shelf in that order, followed by index 5 with
    // value 9. "Newest in the middle" rises to index 35,000 and then drops to 1, so the shelf has
    // to come from inside the library and not from an end.
    const Arrangement arrangements[] = {
        {"oldest first", 40, [](std::size_t i) { return std::uint64_t(i); }},
        {"newest first", 40, [](std::size_t i) { return std::uint64_t(1000 - i); }},
        {"all at once", 40, [](std::size_t) { return std::uint64_t(7); }},
        {"scattered with ties", 40, [](std::size_t i) { return std::uint64_t((i * 37) % 11); }},
        {"oldest first, in pieces", 70'000, [](std::size_t i) { return std::uint64_t(i); }},
        {"ties across pieces", 70'000, [](std::size_t i) { return std::uint64_t((i * 37) % 11); }},
        {"newest in the middle", 70'000, [](std::size_t i) { return std::uint64_t(i > 35'000 ? 1 : i); }},
    };
    std::vector<Track> small = songs(40);
    std::vector<Track> large = songs(70'000);
    for (const auto& arrangement : arrangements) {
        SCOPED_TRACE(std::string(arrangement.name));
        // The two libraries are built once and reused. This works because the loop below sets each
        // track's time anew, and the sources are changed at the same places in each round.
        std::vector<Track>& library = arrangement.size == small.size() ? small : large;
        for (std::size_t i = 0; i < library.size(); ++i)
            library[i].added_ms = arrangement.added_ms(i);
        // One track just past the middle and one at the very end have sources of their own, so a
        // walk that stopped early or lost what a piece found would miss a name.
        library[library.size() / 2 + 1].source = "youtube";
        library.back().source = "soundcloud";
        std::vector<std::size_t> order(library.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        // The expected answer, found the slow way: indices sorted by falling time, with ties left
        // in library order by the stable sort. Sorting indices leaves the library itself as it
        // was.
        std::ranges::stable_sort(order, std::greater<>(), [&](std::size_t i) { return library[i].added_ms; });
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < HOME_SHELF_LIMIT; ++i)
            expected.push_back(library[order[i]].id);
        const LibraryGlance glance = glance_at_library(library);
        EXPECT_EQ(tracks::testing::ids_of(glance.recently_added), expected);
        // The glance lists soundcloud before youtube; library_source_ids(), tested below, is what
        // puts them in the order the page names them.
        EXPECT_EQ(glance.sources, (std::vector<std::string>{"local", "soundcloud", "youtube"}));
    }
    EXPECT_EQ(glance_at_library({}), LibraryGlance{});
    EXPECT_EQ(glance_at_library(songs(3)).recently_added.size(), 3u);
}

// In the sources' order, each once; a source no plug-in has is not named.
TEST(HomeValues, the_sources_in_use_come_in_the_sources_order) {
    EXPECT_EQ(library_source_ids({"", "nowhere", "soundcloud", "local", "youtube"}),
              (std::vector<std::string>{"local", "youtube", "soundcloud"}));
    EXPECT_TRUE(library_source_ids({}).empty());
    EXPECT_TRUE(library_source_ids({"nowhere"}).empty());
}

class HomePageTest : public PageTest {
protected:
    // Tall enough that every section is in view without scrolling.
    HomePageTest() : PageTest({.width = 1200, .height = 2400}) {}
    // Sets up the shell state before the page is mounted. Tests call it again to get a page built
    // afresh, at its first scroll position, after a press has changed the route.
    void show_home() {
        shell::init_shell_state();
        mount_page([] { return home_page(); });
        h.advance(std::chrono::milliseconds(1000));  // the entrances end
    }
    std::string greeting() { return h.dump_text(h.find(by_test_id(HOME_GREETING_TEST_ID))); }
};

TEST_F(HomePageTest, the_greeting_follows_the_local_clock_when_the_page_is_built) {
    init_stores();
    h.clock().set_utc_offset_seconds(3600);
    h.clock().set_wall_ms(SOME_MIDNIGHT_UTC_MS + 4 * HOUR_MS);  // 05:00 local
    show_home();
    EXPECT_NE(greeting().find("Good morning"), std::string::npos) << greeting();
    h.clock().set_wall_ms(SOME_MIDNIGHT_UTC_MS + 17 * HOUR_MS);  // 18:00 local
    // Moving the clock alone is not enough, as the greeting is chosen when the page is built; the
    // page is therefore mounted again before the text is read.
    show_home();
    EXPECT_NE(greeting().find("Good evening"), std::string::npos) << greeting();
}

TEST_F(HomePageTest, the_banner_starts_below_the_title_strip_that_holds_the_window_controls) {
    init_stores();
    show_home();
    EXPECT_GE(h.rect(h.find(by_test_id(HOME_HERO_TEST_ID))).top(), double(shell::TOP_BAR_HEIGHT_PX));
}

TEST_F(HomePageTest, an_empty_library_shows_the_count_0_a_disabled_play_all_and_the_empty_block) {
    init_stores();
    show_home();
    EXPECT_TRUE(shows_text("0 tracks in your library."));
    EXPECT_TRUE(is_disabled(HOME_PLAY_ALL_TEST_ID));
    EXPECT_TRUE(shows_text("Your library is empty"));
    EXPECT_EQ(h.find_all(by_test_id(ADD_MUSIC_TEST_ID)).size(), 2u) << "in the hero and in the block";
    EXPECT_FALSE(shows_text("Recently played")) << "no plays, no section";
    EXPECT_TRUE(shows_text("No playlists yet."));
}

TEST_F(HomePageTest, one_track_reads_as_one_and_play_all_plays_the_library_in_order) {
    init_stores({song("only")});
    show_home();
    EXPECT_TRUE(shows_text("1 track in your library, from your files."));
    EXPECT_FALSE(is_disabled(HOME_PLAY_ALL_TEST_ID));
    press(HOME_PLAY_ALL_TEST_ID);
    const auto& player = player::use_player();
    EXPECT_EQ(titles(player.queue.get_untracked()), std::vector<std::string>{"Title only"});
    // Playing the library leaves no origin, since the queue comes from no playlist.
    EXPECT_EQ(player.origin.get_untracked(), std::nullopt);
}

// The hero names the sources the library's tracks come from, in the sources' order, and no other.
TEST_F(HomePageTest, the_hero_names_only_the_sources_in_use) {
    // YouTube comes first in the library and has two tracks, yet the text starts with "your files"
    // and names YouTube once.
    init_stores({song("y1", "youtube"), song("s1", "soundcloud"), song("l1"), song("y2", "youtube")});
    show_home();
    EXPECT_TRUE(shows_text("4 tracks in your library, from your files, YouTube and SoundCloud."));
    // The page is not mounted again after the removal, so the count and the names must follow the
    // library by themselves.
    library::remove_from_library(std::vector<std::string>{"l1", "s1"});
    h.settle();
    EXPECT_TRUE(shows_text("2 tracks in your library, from YouTube."));
}

TEST_F(HomePageTest, a_song_played_five_times_shows_once_and_its_card_plays_the_shelf_from_there) {
    std::vector<Play> plays;
    for (int i = 0; i < 5; ++i)
        plays.push_back(play_of(song("loop"), 500 - i));
    for (int i = 0; i < 4; ++i)
        plays.push_back(play_of(song("p" + std::to_string(i)), 100 - i));
    // The played songs are not among the library's three, so the shelf must take its tracks from
    // the plays. The library's own cards are why the counts below are lower bounds.
    init_stores(songs(3), {}, plays);
    show_home();
    ASSERT_TRUE(shows_text("Recently played"));
    // The first shelf on the page is recently played: loop, p0, p1, p2, p3.
    const auto cards = h.find_all(by_class(HOME_CARD_CLASS));
    ASSERT_GE(cards.size(), 5u);
    EXPECT_GE(h.find_all(by_class(HOME_CARD_BADGE_CLASS)).size(), 5u) << "shelf cards play, and show it";
    // Index 3 is p2. The queue gets the whole shelf and not just the tracks from there on, with
    // the current place at 3.
    h.press(cards[3]);
    h.settle();
    const auto& player = player::use_player();
    EXPECT_EQ(titles(player.queue.get_untracked()),
              (std::vector<std::string>{"Title loop", "Title p0", "Title p1", "Title p2", "Title p3"}));
    EXPECT_EQ(player.current.get_untracked(), std::optional<std::uint64_t>(3));
    EXPECT_EQ(player.origin.get_untracked(), std::nullopt);
}

TEST_F(HomePageTest, playlist_cards_show_their_count_and_first_cover_and_new_playlist_opens_a_fresh_one) {
    std::vector<Track> library = songs(3);
    library[1].source = "youtube";  // a web address is a cover only for a web source's track
    library[1].artwork = "https://img.example/cover.jpg";
    // "gone" is not in the library but still counts, so the card says 3 tracks. t0 has no picture,
    // so the cover comes from t1, the first track that has one.
    Playlist mixed{"pl-1", "Mixed", {"t0", "t1", "gone"}, 1, {}, std::nullopt};
    Playlist single{"pl-2", "Single", {"t0"}, 2, {}, std::nullopt};
    init_stores(library, {mixed, single});
    show_home();
    EXPECT_TRUE(shows_text("3 tracks"));
    EXPECT_TRUE(shows_text("1 track"));
    const auto images = h.find_all(by_class(HOME_CARD_IMAGE_CLASS));
    EXPECT_EQ(images.size(), 2u) << "the mixed playlist's cover, and the recently added card of t1";

    h.press(h.find(by_text("Single")));
    h.settle();
    EXPECT_EQ(shell::read_route(), Route::playlist("pl-2"));

    show_home();
    // The test mounts the home page directly, so it stays up when the route changes and the action
    // can be pressed a second time.
    for (int i = 0; i < 2; ++i) {
        h.press(h.find_all(by_class(SECTION_ACTION_CLASS)).at(1));  // "New playlist" of the playlists section
        h.settle();
    }
    const auto all = library::read_playlists();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].name, "New playlist");
    EXPECT_EQ(all[3].name, "New playlist");
    // Both new playlists have the same name, so only the id can show that the route leads to the
    // second.
    EXPECT_EQ(shell::read_route(), Route::playlist(all[3].id));
}

// A library of many playlists: the shelf builds the cards in view, the wheel brings the others (each
// with its name, count and press), and Tab walks every card in order into the sources and back.
TEST_F(HomePageTest, a_shelf_of_60_playlists_shows_each_card_when_scrolled_or_tabbed_to) {
    // Playlist i holds i % 3 tracks, so number 10 has 10 % 3 = 1 and its card must read "1 track".
    std::vector<Playlist> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(Playlist{"pl-" + std::to_string(i),
                                "Playlist " + std::to_string(i),
                                std::vector<std::string>(std::size_t(i % 3), "t0"),
                                i,
                                {},
                                std::nullopt});
    init_stores({}, many);
    show_home();
    const std::string label = "Playlist ";
    // Looks the card up anew at each call and gives an empty optional while it is not built, as
    // cards come and go with scrolling.
    const auto card = [&](int i) { return h.find_first(by_label(label + std::to_string(i))); };
    EXPECT_LT(h.find_all(by_class(HOME_CARD_CLASS)).size(), 20u) << "the cards in view, not 60";
    ASSERT_TRUE(card(0));
    EXPECT_FALSE(card(40));

    const QRectF shelf = h.rect(h.find(by_test_id(HOME_PLAYLISTS_TEST_ID)));
    h.wheel(h.rect(*card(0)).center(), {.dx = 8 * 176, .mode = fw::ui::WheelEvent::Mode::Pixels});
    h.advance(std::chrono::milliseconds(900));  // the scroll, then the entrances of the cards it built
    ASSERT_TRUE(card(10)) << "scrolled into view";
    // The whole card has to lie within the shelf; a card built just outside the visible part would
    // not pass.
    EXPECT_TRUE(shelf.contains(h.rect(*card(10))));
    EXPECT_NE(h.dump_text(*card(10)).find("1 track"), std::string::npos);
    EXPECT_EQ(h.style_of(*card(10)).opacity, 1.0f) << "the card scrolled to has entered";
    h.press(*card(10));
    EXPECT_EQ(shell::read_route(), Route::playlist("pl-10"));

    // Mounting again puts the shelf back at its start, so that card 0 exists and the walk can
    // begin there.
    show_home();
    h.focus(*card(0));
    for (int i = 1; i < 60; ++i) {
        h.tab();
        // Compares the focused element with card i. A card that Tab reached before it was built,
        // or one that was skipped, fails here, and the assertion stops the walk at that number.
        ASSERT_EQ(h.focused(), card(i)) << "card " << i;
    }
    h.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(shelf.contains(h.rect(*card(59)))) << "the focused card scrolled into view";
    h.tab();
    EXPECT_EQ(fw::ui::ElementStore::current().node(h.focused().id()).accessibility.label, "Manage")
        << "on to the sources' section";
    // Going backwards from the sources has to land on card 59, the end of the shelf, and not on a
    // card left over from its start.
    h.tab(true);
    EXPECT_EQ(h.focused(), card(59));
}

// A card that scrolling builds plays the card's entrance as it is built, as the first cards did with the
// shelf: from transparent and 10 px low to rest in 360 ms, starting at once (its neighbours have long
// entered). Under reduced motion it stands at rest at once.
TEST_F(HomePageTest, a_card_built_by_scrolling_plays_its_entrance_as_it_is_built) {
    std::vector<Playlist> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(Playlist{"pl-" + std::to_string(i), "Playlist " + std::to_string(i), {}, i, {}, std::nullopt});
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        // Set before the page is mounted, so the whole round runs under one setting.
        h.set_reduced_motion(reduced);
        init_stores({}, many);
        show_home();
        const auto card = [&](int i) { return h.find_first(by_label("Playlist " + std::to_string(i))); };
        ASSERT_TRUE(card(0));
        ASSERT_FALSE(card(30));
        // The shelf's scroll view: the nearest scrolling element around its first card.
        const fw::ui::ElementStore& store = fw::ui::ElementStore::current();
        // Climbs from the first card through its parents to the nearest scroll element. If there
        // is none, the climb leaves the store and the assertion below fails.
        fw::ui::ElementId view = card(0)->id();
        while (store.contains(view) && store.node(view).kind != fw::ui::ElementKind::Scroll)
            view = store.node(view).parent;
        ASSERT_TRUE(store.contains(view));
        // Card 30 starts after thirty cards and thirty gaps, so this offset brings it to the
        // shelf's left edge. Setting the position directly avoids a wheel scroll, whose run would
        // use up part of the entrance being measured.
        fw::ui::set_scroll_position(fw::ui::Element(view), 30 * (HOME_CARD_WIDTH_PX + kit::SPACE_MD_PX));
        h.settle();
        ASSERT_TRUE(card(30)) << "scrolled into view";
        const auto at = [&] {
            const fw::ui::ComputedStyle& look = h.style_of(*card(30));
            return std::pair{look.opacity, look.translate_y};
        };
        if (reduced) {
            EXPECT_EQ(at(), std::pair(1.0f, 0.0f)) << "reduced motion: at rest at once";
            continue;
        }
        // No time has been advanced since the card was built, so it must still be almost
        // transparent and close to its full 10 px offset.
        EXPECT_LT(at().first, 0.2f) << "the card showed at once, with no entrance";
        EXPECT_GT(at().second, 8.0f);
        h.advance(std::chrono::milliseconds(120));
        // 120 ms is a third of the entrance. A delay counted from the card's place in the shelf
        // would leave card 30 near its start at this point.
        EXPECT_GT(at().first, 0.3f) << "the entrance waited for the shelf's stagger";
        EXPECT_LT(at().first, 1.0f);
        h.advance(std::chrono::milliseconds(300));
        // 120 + 300 = 420 ms have now passed, more than the 360 the entrance takes, so the values
        // must be exactly those at rest.
        EXPECT_EQ(at(), std::pair(1.0f, 0.0f)) << "at rest once 360 ms passed";
    }
}

TEST_F(HomePageTest, the_six_sources_show_their_readiness_and_each_opens_the_sources_page) {
    init_stores();
    class SignedOut : public tolvex::testing::StandInPlugin {
    public:
        SignedOut() : StandInPlugin("spotify") {}
        bool ready() const override { return false; }
    } spotify;
    plugins::ScopedPluginStandIn in_table(spotify);
    show_home();
    EXPECT_EQ(h.find_all(by_class(HOME_SOURCE_CARD_CLASS)).size(), 6u);
    EXPECT_NE(h.dump_text(h.find(by_test_id("home-source-spotify"))).find("Needs setup"), std::string::npos);
    EXPECT_NE(h.dump_text(h.find(by_test_id("home-source-youtube"))).find("Ready"), std::string::npos);
    EXPECT_NE(h.dump_text(h.find(by_test_id("home-source-local"))).find("Local files"), std::string::npos);
    press("home-source-radio");
    EXPECT_EQ(shell::read_route(), Route(RouteKind::Sources));
}

}  // namespace
}  // namespace tolvex::pages::testing
