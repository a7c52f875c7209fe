// Routes and the navigation history: which routes are equal, that the text form never gives two
// different routes one text, the three moves with their limits, and which entry counts as current.

#include "shell/route.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"
#include "shell/navigation.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvex::shell {
namespace {

namespace reactive = framework::reactive;

// The tests compare routes by value and by text, then move through the history and watch both
// stores with effects. A move reads the shown route and the two lists, writes the history and then
// the route, so an effect on the route already finds the new lists. init_shell_state() has to make
// both stores inside a living reactive runtime before any move; the last test shows what happens
// without it. The tables hold one case per row, and the row's name becomes the test's name.
struct EqualityCase {
    const char* name;
    Route a;
    Route b;
    bool equal;
};

const EqualityCase EQUALITY_CASES[] = {
    {"unit_routes_of_one_kind_are_equal", Route(RouteKind::Queue), Route(RouteKind::Queue), true},
    {"unit_routes_of_two_kinds_differ", Route(RouteKind::Queue), Route(RouteKind::History), false},
    {"playlists_with_one_id_are_equal", Route::playlist("a"), Route::playlist("a"), true},
    {"playlist_ids_differ_by_case", Route::playlist("a"), Route::playlist("A"), false},
    {"playlist_ids_are_not_trimmed", Route::playlist("a"), Route::playlist("a "), false},
    {"remote_playlists_differ_by_source", Route::remote_playlist("youtube", "PL1"),
     Route::remote_playlist("spotify", "PL1"), false},
    {"remote_playlists_differ_by_id", Route::remote_playlist("youtube", "PL1"),
     Route::remote_playlist("youtube", "PL2"), false},
    {"remote_playlists_with_both_texts_equal", Route::remote_playlist("youtube", "PL1"),
     Route::remote_playlist("youtube", "PL1"), true},
    {"a_playlist_is_not_the_playlists_overview", Route::playlist(""), Route(RouteKind::Playlists), false},
};

class RouteEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(RouteEquality, compares_kind_and_texts) {
    const auto& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    // Checked in both directions: equal routes share a text and different routes do not, so the
    // text can stand for the route. `Playlist("")` and `Playlists` stay apart even with an empty
    // id.
    EXPECT_EQ(route_text(c.a) == route_text(c.b), c.equal) << route_text(c.a) << " / " << route_text(c.b);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteEquality, ::testing::ValuesIn(EQUALITY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RouteText, names_each_kind_and_quotes_the_texts) {
    EXPECT_EQ(route_text(Route()), "Home");
    EXPECT_EQ(route_text(Route(RouteKind::Dj)), "Dj");
    EXPECT_EQ(route_text(Route::playlist("abc")), R"(Playlist("abc"))");
    EXPECT_EQ(route_text(Route::remote_playlist("youtube", "PL1")), R"(RemotePlaylist("youtube", "PL1"))");
}

TEST(RouteText, texts_with_quotes_backslashes_and_controls_never_collide) {
    // Each pair would read alike if quotes, backslashes or control characters went through as they are.
    const std::vector<Route> routes = {
        Route::remote_playlist("a", "b"),
        Route::remote_playlist("a\", \"b", ""),
        Route::remote_playlist("a", "\", \"b"),
        Route::playlist("a\\"),
        Route::playlist("a\\\\"),
        Route::playlist("a\""),
        Route::playlist("a\\\""),
        Route::playlist("line\nbreak"),
        Route::playlist("line\\u000abreak"),
        Route::playlist(std::string("nul\0x", 5)),
        Route::playlist("nul"),
        Route::playlist("\x7f"),
    };
    // insert() reports false for a text already present, so a collision between any two routes is
    // caught, not just between neighbours.
    std::set<std::string> texts;
    for (const Route& route : routes)
        EXPECT_TRUE(texts.insert(route_text(route)).second) << route_text(route);
    EXPECT_EQ(route_text(Route::playlist("a\"b\\c\n")), R"(Playlist("a\"b\\c\u000a"))");
}

// The runtime is a member, so it exists before SetUp() makes the stores in it and outlives the
// test body with its effects.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override { init_shell_state(); }
    NavHistory history() { return read_history_untracked(); }
    Route route() { return use_route_store().get_untracked(); }

    reactive::Runtime m_runtime;
    const Route A = Route(RouteKind::Library);
    const Route B = Route::playlist("b");
    const Route C = Route(RouteKind::Radio);
};

TEST_F(Navigation, starts_at_home_with_both_lists_empty_and_going_back_or_forward_changes_nothing) {
    EXPECT_EQ(route(), Route());
    // With both lists empty there is nothing to move to, so the two calls must leave the route and
    // the lists as they are.
    go_back();
    go_forward();
    EXPECT_EQ(route(), Route());
    EXPECT_EQ(history(), NavHistory{});
}

TEST_F(Navigation, back_and_forward_move_one_route_between_the_lists_and_a_new_route_empties_forward) {
    navigate(A);
    navigate(B);
    go_back();
    EXPECT_EQ(route(), A);
    // Going back from B puts B into the forward list and takes A out of the back list, which
    // leaves Home there.
    EXPECT_EQ(history(), (NavHistory{{Route()}, {B}}));
    go_forward();
    EXPECT_EQ(route(), B);
    EXPECT_EQ(history(), (NavHistory{{Route(), A}, {}}));
    go_back();
    navigate(C);
    EXPECT_EQ(route(), C);
    // The move to C starts at A, so A joins the back list, and B is dropped from the forward list.
    EXPECT_EQ(history(), (NavHistory{{Route(), A}, {}}));
}

TEST_F(Navigation, going_to_the_route_shown_changes_neither_store_and_keeps_forward) {
    navigate(B);
    navigate(A);
    // Leaves B on screen with A ahead of it, so a wrongly accepted move would be seen to empty the
    // forward list.
    go_back();
    int route_runs = 0;
    int history_runs = 0;
    (void)reactive::create_effect([&] {
        (void)use_route_store().get();
        // An effect runs once when it is created, so a count of 1 later means that the store never
        // notified it again.
        ++route_runs;
    });
    (void)reactive::create_effect([&] {
        (void)use_history_store().get();
        ++history_runs;
    });
    // Builds a new route with the same id instead of reusing B: routes are matched by value.
    navigate(Route::playlist("b"));
    EXPECT_EQ(route_runs, 1);
    EXPECT_EQ(history_runs, 1);
    EXPECT_EQ(history().forward, std::vector<Route>{A});
}

TEST_F(Navigation, keeps_at_most_100_back_routes_dropping_the_oldest) {
    // 101 moves push Home and the playlists 0 to 99, which is one entry more than the limit.
    // Playlist 100 is the route shown and is not in the list.
    for (int i = 0; i < 101; ++i)
        navigate(Route::playlist(std::to_string(i)));
    const NavHistory kept = history();
    ASSERT_EQ(kept.back.size(), MAX_BACK_ROUTES);
    EXPECT_EQ(kept.back.front(), Route::playlist("0")) << "Home, the oldest, was dropped";
    EXPECT_EQ(kept.back.back(), Route::playlist("99"));
    EXPECT_EQ(route(), Route::playlist("100"));
}

TEST_F(Navigation, can_go_back_and_forward_follow_the_lists) {
    // Five pairs for four moves: the first comes from creating the effect, and each move adds
    // exactly one. The move to C adds a pair although neither answer changes, because the back
    // list behind them grew.
    std::vector<std::pair<bool, bool>> seen;
    (void)reactive::create_effect([&] { seen.emplace_back(can_go_back(), can_go_forward()); });
    navigate(A);
    go_back();
    go_forward();
    navigate(C);
    // Forward is true only between the go_back and the next move; the last navigate leaves both as they were.
    const std::vector<std::pair<bool, bool>> expected = {
        {false, false}, {true, false}, {false, true}, {true, false}, {true, false},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(Navigation, the_history_is_written_before_the_route) {
    std::vector<std::size_t> back_sizes;
    (void)reactive::create_effect([&] {
        (void)use_route_store().get();
        // Read untracked, so that only the route triggers the effect; a tracked read would add
        // runs for the history itself. If the route were written first, the sizes would lag one
        // move behind: 0, 0, 1, 2.
        back_sizes.push_back(use_history_store().get_untracked().back.size());
    });
    navigate(A);
    navigate(B);
    go_back();
    EXPECT_EQ(back_sizes, (std::vector<std::size_t>{0, 1, 2, 1}));
}

// `entry` is the route an item leads to and `shown` is the route navigated to before asking.
struct RouteCurrentCase {
    const char* name;
    Route entry;
    Route shown;
    bool current;
};

// The match is wider than equality in one case: the playlists entry also counts as current while a
// remote playlist shows. A local playlist marks its own row instead, and a playlist's row is not
// current on the overview.
const RouteCurrentCase ROUTE_CURRENT_CASES[] = {
    {"an_entry_of_the_route_shown", Route(RouteKind::Radio), Route(RouteKind::Radio), true},
    {"playlists_while_a_remote_playlist_shows", Route(RouteKind::Playlists), Route::remote_playlist("spotify", "x"),
     true},
    {"playlists_while_a_local_playlist_shows", Route(RouteKind::Playlists), Route::playlist("x"), false},
    {"the_row_of_the_playlist_shown", Route::playlist("x"), Route::playlist("x"), true},
    {"the_row_of_another_playlist", Route::playlist("x"), Route::playlist("y"), false},
    {"a_playlist_row_while_the_overview_shows", Route::playlist("x"), Route(RouteKind::Playlists), false},
    {"home_while_search_shows", Route(), Route(RouteKind::Search), false},
};

class RouteIsCurrent : public ::testing::TestWithParam<RouteCurrentCase> {
protected:
    reactive::Runtime m_runtime;
};

TEST_P(RouteIsCurrent, follows_the_route_shown) {
    // navigate() needs the stores, so they are made first, in this fixture's own runtime.
    init_shell_state();
    navigate(GetParam().shown);
    EXPECT_EQ(route_is_current(GetParam().entry), GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteIsCurrent, ::testing::ValuesIn(ROUTE_CURRENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationStores, reading_the_route_before_the_root_made_it_stops_with_the_store_message) {
    // Each block runs in a child process, so the stop does not end the test run, and the pattern
    // is searched for in what the child prints to stderr. The runtime is made inside the block,
    // without init_shell_state(), so just the stores are absent.
    EXPECT_DEATH(
        {
            reactive::Runtime runtime;
            (void)read_route();
        },
        "the shell makes the route");
    // Neither store exists here, yet the message names the history: going back asks for the lists
    // before it touches the route.
    EXPECT_DEATH(
        {
            reactive::Runtime runtime;
            go_back();
        },
        "the shell makes the history");
}

}  // namespace
}  // namespace tolvex::shell
