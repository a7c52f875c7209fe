// The router builds each route's page in its entrance frame: the three built pages by their titles and
// contents, the others as the frame with the route's title; the shell's page area shows it when given
// it, and follows navigation; the kept page states survive leaving the page and coming back, while a page's own state
// (the library's filter) starts afresh on every visit.

#include "pages/frame/page_column.h"
#include "pages/frame/page_fixture.h"
#include "pages/home/home_page.h"
#include "pages/playlists/playlists_page.h"
#include "pages/router/root_router.h"
#include "pages/search/search_state.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"
#include "shell/shell_component.h"
#include "support/temp_folder.h"

#include <cstdlib>

namespace tolvex::pages::testing {
namespace {

using shell::Route;
using shell::RouteKind;

class RouterTest : public PageTest {
protected:
    RouterTest() { ::setenv("TOLVEX_SCAN_HOME", scan_home.path().string().c_str(), 1); }
    ~RouterTest() override { ::unsetenv("TOLVEX_SCAN_HOME"); }

    void show(const Route& route) {
        mount_page([route] { return root_router(route); });
    }
    std::string title() {
        const auto found = h.find_all(by_test_id(shell::PAGE_TITLE_TEST_ID));
        return found.size() == 1 ? h.dump_text(found.front()) : "<" + std::to_string(found.size()) + " titles>";
    }

    // The search page's first visit scans the music folders: here an empty folder of the test's own.
    tolvex::testing::TempFolder scan_home{"tolvex-router-scan"};
};

TEST_F(RouterTest, every_route_gets_one_frame_with_its_page_title) {
    init_stores(songs(2));
    const struct {
        Route route;
        const char* title;
        const char* marker;                             // a test id only that page has, or empty
        const char* frame = shell::PAGE_FRAME_TEST_ID;  // the page's outer frame
    } cases[] = {
        {Route(RouteKind::Library), "Library", "add-music"},
        {Route(RouteKind::Queue), "Queue", "queue-shuffle"},
        {Route(RouteKind::History), "Recently played", "history-clear"},
        {Route(RouteKind::Search), "Search", "search-local-header"},
        {Route(RouteKind::Settings), "Settings", "settings-appearance", PAGE_COLUMN_TEST_ID},
        {Route(RouteKind::Sources), "Sources", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shell::route_text(c.route));
        show(c.route);
        EXPECT_EQ(h.find_all(by_test_id(ROUTE_FRAME_TEST_ID)).size(), 1u);
        EXPECT_EQ(h.find_all(by_test_id(c.frame)).size(), 1u);
        EXPECT_NE(title().find(c.title), std::string::npos) << title();
        if (*c.marker) {
            EXPECT_TRUE(h.find_first(by_test_id(c.marker)));
        } else {
            EXPECT_FALSE(h.find_first(by_test_id("add-music")));
        }
    }
}

TEST_F(RouterTest, a_web_playlist_of_a_source_no_plug_in_has_is_not_found) {
    init_stores();
    show(Route::remote_playlist("nowhere", "x"));
    EXPECT_TRUE(h.find_first(by_text("This playlist couldn't be found.")));
    EXPECT_EQ(h.find_all(by_test_id(shell::PAGE_TITLE_TEST_ID)).size(), 0u);
}

TEST_F(RouterTest, the_home_route_gets_the_stacked_home_page_in_the_entrance_frame) {
    init_stores(songs(2));
    show(Route(RouteKind::Home));
    EXPECT_EQ(h.find_all(by_test_id(ROUTE_FRAME_TEST_ID)).size(), 1u);
    EXPECT_TRUE(h.find_first(by_test_id(PAGE_COLUMN_TEST_ID)));
    EXPECT_TRUE(h.find_first(by_test_id(HOME_PLAY_ALL_TEST_ID)));
}

TEST_F(RouterTest, the_shells_page_area_shows_the_routers_page_of_the_current_route) {
    init_stores(songs(3));
    shell::init_shell_state();
    shell::navigate(Route(RouteKind::Library));
    mount_page([] { return fw::ui::box().child(shell::page_area({.route_page = root_router})); });
    EXPECT_EQ(h.find_all(by_test_id(ROUTE_FRAME_TEST_ID)).size(), 1u);
    EXPECT_EQ(rows().size(), 3u);
    shell::navigate(Route(RouteKind::History));
    h.settle();
    EXPECT_NE(title().find("Recently played"), std::string::npos) << title();
}

TEST_F(RouterTest, kept_states_survive_leaving_the_page_while_page_state_starts_afresh) {
    init_stores(songs(3));
    show(Route(RouteKind::Library));
    // Inside the page: the playlists page's chosen source is kept, the library filter is the page's.
    kept_playlists_source().set("spotify");
    h.focus(h.find(by_test_id("filter-field")));
    h.type_text("t1");
    h.settle();
    EXPECT_EQ(rows().size(), 1u);

    show(Route(RouteKind::Queue));
    show(Route(RouteKind::Library));
    EXPECT_EQ(kept_playlists_source().get_untracked(), "spotify");
    EXPECT_EQ(rows().size(), 3u) << "the filter starts empty on a new visit";
    EXPECT_EQ(kept_search_state().source.get_untracked(), "local");
    EXPECT_EQ(kept_search_state().query.get_untracked(), "");
}

}  // namespace
}  // namespace tolvex::pages::testing
