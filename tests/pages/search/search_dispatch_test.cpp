// The search dispatch through the page, on the fake clock with scripted web sources: the typing delay
// makes one call for a fast typist and none for a trailing space; a late answer after a switch to the
// local files is dropped; a failed search runs again for the same key; liked mode's key rules and the
// chips turning it off; a source that is not ready shows its setup notice while a pasted link of it
// still resolves at a loopback oEmbed endpoint.

#include "plugins/links/link_lookup.h"
#include "search_fixture.h"
#include "support/loopback_server.h"

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

// Exercises how the search page turns a query, a chosen source and liked mode into requests, and
// how the answers become rows. Tests type into the field or set the state, advance the fake clock
// and compare the requests recorded by scripted sources with the results state and the visible
// rows. A query is trimmed into a key, and whether the last answer for that key loaded or failed
// decides if it is asked again. Pasted links go through a local HTTP server instead, so those
// tests wait for a result rather than for a fixed time.
constexpr const char* SPOTIFY_ID = "4uLU6hMCjMI75M1A2tKUQC";

TEST_F(SearchTest, a_source_whose_page_cannot_search_is_not_among_the_chips) {
    init_stores();
    show_search();
    // The chips that should be there are checked too, so the missing one cannot be explained by a
    // chip row that was not drawn.
    EXPECT_TRUE(h.find_first(by_test_id("source-tab-soundcloud")));
    EXPECT_TRUE(h.find_first(by_test_id("source-tab-local")));
    EXPECT_FALSE(h.find_first(by_test_id("source-tab-youtube")));
}

TEST_F(SearchTest, typing_faster_than_the_delay_makes_one_call_and_a_trailing_space_none) {
    init_stores();
    ScriptedSource soundcloud("soundcloud");
    plugins::ScopedPluginStandIn in_table(soundcloud);
    show_search();
    choose_source("soundcloud");
    EXPECT_TRUE(results().is_idle()) << "an empty query asks nothing";
    EXPECT_TRUE(shows_text("Find anything"));

    h.focus(h.find(by_test_id(TEXT_FIELD_TEST_ID)));
    // The letters come at 0, 200 and 400 ms. Each one restarts the delay, so at 600 ms nothing has
    // been asked although the first letter is long past it.
    for (const char* letter : {"a", "b", "c"}) {
        h.type_text(letter);
        h.advance(200ms);
    }
    EXPECT_TRUE(soundcloud.searches.empty());
    EXPECT_TRUE(h.find_first(by_test_id(SEARCH_SPINNER_TEST_ID)));
    // At 750 ms, 350 ms after the last letter, the single call for "abc" is out, so the delay lies
    // between 200 and 350 ms.
    h.advance(150ms);
    EXPECT_EQ(soundcloud.searches, std::vector<std::string>{"abc"});
    h.advance(1000ms);
    EXPECT_EQ(row_titles(), std::vector<std::string>{"Web abc"});
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_FALSE(h.find_first(by_test_id(SEARCH_LOCAL_HEADER_TEST_ID))) << "web results have no local bar";

    // The query becomes "abc ", which trims to the key already loaded, so even two seconds later
    // there is no second call.
    h.type_text(" ");
    h.advance(2000ms);
    EXPECT_EQ(soundcloud.searches.size(), 1u) << "the same trimmed key with results loaded";
    EXPECT_EQ(row_titles(), std::vector<std::string>{"Web abc"});
}

// A keystroke's frame draws the query first, the local search runs after it, and of keystrokes typed
// before a frame only the last is searched.
TEST_F(SearchTest, a_local_search_runs_after_the_frame_that_draws_its_keystroke_and_only_the_newest_runs) {
    Track blue = song("local:1");
    blue.title = "Blue Sky";
    Track red = song("local:2");
    red.title = "Red Sea";
    init_stores({blue, red});
    show_search();
    EXPECT_EQ(rows().size(), 2u);
    std::vector<std::vector<std::string>> delivered;
    // Records the titles of each loaded result the state delivers, so intermediate searches show
    // up and not just the last one. The titles are read untracked, which leaves the results as the
    // effect's one dependency here.
    framework::reactive::create_effect([this, &delivered] {
        state.results.with([&](const SearchResults& r) {
            if (r.is_loaded() && r.value)
                delivered.push_back(framework::reactive::untrack([&] {
                    std::vector<std::string> titles;
                    r.value->for_each([&titles](const Track& t) { titles.push_back(t.title); });
                    return titles;
                }));
        });
    });
    // Drops what was recorded for the empty query, so the list below holds just what the two new
    // queries deliver.
    delivered.clear();

    state.query.set("b");
    state.query.set("blue");
    // Runs a single frame, unlike settle(), so the test can look at the moment between drawing the
    // query and searching for it.
    h.window().run_pending_frame();
    EXPECT_TRUE(delivered.empty()) << "the frame of the keystroke comes before its search";
    h.settle();
    EXPECT_EQ(delivered, (std::vector<std::vector<std::string>>{{"Blue Sky"}})) << "\"b\" was never searched";
    EXPECT_EQ(row_titles(), std::vector<std::string>{"Blue Sky"});
}

TEST_F(SearchTest, a_web_answer_that_comes_after_switching_to_local_is_dropped) {
    init_stores(songs(2));
    ScriptedSource soundcloud("soundcloud");
    plugins::ScopedPluginStandIn in_table(soundcloud);
    show_search();
    choose_source("soundcloud");
    set_query("Title");
    // Long enough for the typing delay to pass and the request to go out, but too short for its
    // answer, so the switch happens while the request is under way.
    h.advance(400ms);
    ASSERT_EQ(soundcloud.searches.size(), 1u);
    choose_source("local");
    EXPECT_EQ(row_titles(), (std::vector<std::string>{"Title t0", "Title t1"})) << "the local results at once";
    // Gives the late web answer time to arrive; the local rows have to be the same afterwards.
    h.advance(2000ms);
    EXPECT_EQ(row_titles(), (std::vector<std::string>{"Title t0", "Title t1"}));
    // The local search can set off a folder scan, so the test lets it finish before its fixtures
    // are taken down.
    wait_for_scan_end();
}

TEST_F(SearchTest, a_failed_search_shows_the_message_and_runs_again_for_the_same_key) {
    init_stores();
    ScriptedSource soundcloud("soundcloud");
    soundcloud.answer = [](const std::string&) {
        return Answer(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "Service down"}));
    };
    plugins::ScopedPluginStandIn in_table(soundcloud);
    show_search();
    choose_source("soundcloud");
    set_query("abc");
    h.advance(1400ms);
    EXPECT_EQ(results(), SearchResults::failed("Service down"));
    EXPECT_TRUE(shows_text("Search failed"));
    EXPECT_TRUE(shows_text("Service down"));
    // Trims to the same key as before. After loaded results that would ask nothing, but a failure
    // does not count as an answer, so a second request goes out.
    set_query("abc ");
    h.advance(1400ms);
    EXPECT_EQ(soundcloud.searches.size(), 2u);
    // "Try again" asks once more for what is shown.
    press(SEARCH_RETRY_TEST_ID);
    h.advance(1400ms);
    EXPECT_EQ(soundcloud.searches, (std::vector<std::string>{"abc", "abc", "abc"}));
    EXPECT_TRUE(shows_text("Service down"));
}

TEST_F(SearchTest, liked_mode_asks_for_the_list_on_every_change_of_the_trimmed_query_and_a_chip_ends_it) {
    init_stores();
    ScriptedSource soundcloud("soundcloud");
    soundcloud.liked_tracks = {web_track("soundcloud", "loved")};
    ScriptedSource spotify("spotify");
    plugins::ScopedPluginStandIn soundcloud_in(soundcloud);
    plugins::ScopedPluginStandIn spotify_in(spotify);
    show_search();
    EXPECT_FALSE(h.find_first(by_test_id(SEARCH_LIKED_TOGGLE_TEST_ID))) << "the local files have no liked list";
    choose_source("soundcloud");
    press(SEARCH_LIKED_TOGGLE_TEST_ID);
    // The clock has not moved since the press, so the request was made straight away.
    EXPECT_EQ(soundcloud.liked_requests, 1) << "without the typing delay";
    EXPECT_TRUE(results().is_loading());
    h.advance(1000ms);
    EXPECT_EQ(row_titles(), std::vector<std::string>{"Web loved"});
    set_query("x");
    EXPECT_EQ(soundcloud.liked_requests, 2);
    // " x " trims to "x", the query of the request before, so the count stays at two.
    set_query(" x ");
    EXPECT_EQ(soundcloud.liked_requests, 2);
    EXPECT_TRUE(soundcloud.searches.empty()) << "the query is not passed on in liked mode";

    choose_source("spotify");
    EXPECT_FALSE(state.liked.get_untracked()) << "a chip turns liked mode off before it chooses";
    h.advance(350ms);
    // The search for "x" waits for the typing delay again. No liked request reaches Spotify, which
    // shows that liked mode was already off when the source changed.
    EXPECT_EQ(spotify.searches, std::vector<std::string>{"x"});
    EXPECT_EQ(spotify.liked_requests, 0);

    spotify.has_liked = false;
    state.liked.set(true);
    h.settle();
    EXPECT_TRUE(results().is_idle()) << "a source without a liked list leaves the results idle";
}

TEST_F(SearchTest, a_source_that_is_not_ready_shows_its_setup_notice_while_its_pasted_link_still_resolves) {
    init_stores();
    tolvex::testing::LoopbackServer server;
    // Points link lookups at the local server and has to be set before a link is entered. It is
    // declared after the server, so it is undone before the server goes.
    ScopedVariable base(plugins::links::OEMBED_BASE_VARIABLE.data(), server.address(""));
    // The scripted path holds the percent-encoded track address without the "?si=1" that is pasted
    // below, so the lookup matches only if that part is dropped first.
    server.script(std::string("/oembed?url=https%3A%2F%2Fopen.spotify.com%2Ftrack%2F") + SPOTIFY_ID,
                  {200, {}, R"({"title":"Pasted song","author_name":"Band","thumbnail_url":"file:///etc/passwd"})"});
    ScriptedSource spotify("spotify");
    spotify.is_ready = false;
    plugins::ScopedPluginStandIn in_table(spotify);
    show_search();
    choose_source("spotify");
    set_query("abc");
    h.advance(1000ms);
    EXPECT_TRUE(shows_text("Set up Spotify first"));
    // A source that is not ready is not asked at all, and the results stay idle rather than
    // failed, which leaves room for the notice.
    EXPECT_TRUE(results().is_idle());
    EXPECT_TRUE(spotify.searches.empty());
    // The notice's button keeps room at its sides, as the pages' other large buttons.
    const QRectF open = h.rect(h.find(by_test_id(SEARCH_OPEN_SOURCES_TEST_ID)));
    const QRectF label = h.rect(h.find(fw::testing::by_text("Open Sources")));
    EXPECT_GE(open.right() - label.right(), 12.0);

    set_query(std::string("https://open.spotify.com/track/") + SPOTIFY_ID + "?si=1");
    EXPECT_TRUE(h.find_first(by_test_id(SEARCH_SPINNER_TEST_ID)));
    // The answer comes over a real connection, which the fake clock does not control, so the test
    // waits on the state instead of advancing.
    ASSERT_TRUE(h.wait_until([this] { return results().is_loaded(); }));
    ASSERT_EQ(row_titles(), std::vector<std::string>{"Pasted song"});
    const Track resolved = results().value->tracks().front();
    EXPECT_EQ(resolved.locator, std::string("spotify:track:") + SPOTIFY_ID);
    EXPECT_EQ(resolved.artwork, std::nullopt) << "a file thumbnail is no artwork";
    EXPECT_EQ(rows().size(), 1u);

    // The link is still in the field, but liked mode sets it aside and asks for the source's own
    // list, which needs the setup.
    press(SEARCH_LIKED_TOGGLE_TEST_ID);
    EXPECT_TRUE(shows_text("Set up Spotify first")) << "liked mode needs the source even with a link";
}

TEST_F(SearchTest, a_pasted_link_that_leads_nowhere_fails_with_the_not_found_text) {
    init_stores();
    // Nothing is scripted on this server, so the lookup reaches it and comes back without a track.
    tolvex::testing::LoopbackServer server;
    ScopedVariable base(plugins::links::OEMBED_BASE_VARIABLE.data(), server.address(""));
    show_search();
    set_query("https://youtu.be/dQw4w9WgXcQ");
    ASSERT_TRUE(h.wait_until([this] { return results().is_failed(); }));
    EXPECT_TRUE(shows_text("That link doesn't lead to a track Tolvex can play."));
    // Exactly one request shows that the link was looked up and that the failure did not set off a
    // retry.
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_FALSE(scanning()) << "a link is not a local search";
}

}  // namespace
}  // namespace tolvex::pages::testing
