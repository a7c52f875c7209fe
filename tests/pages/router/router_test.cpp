// The router builds each route's page in its entrance frame: the three built pages by their titles and
// contents, the others as the frame with the route's title; the shell's page area shows it when given
// it, and follows navigation; the kept page states survive leaving the page and coming back, while a page's own state
// (the library's filter) starts afresh on every visit.

#include "pages/frame/page_fixture.h"
#include "pages/router/kept_states.h"
#include "pages/router/root_router.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"
#include "shell/shell_component.h"

namespace tolvex::pages::testing {
namespace {

using shell::Route;
using shell::RouteKind;

class RouterTest : public PageTest {
protected:
    void show(const Route& route) {
        mount_page([route] { return root_router(route); });
    }
    std::string title() {
        const auto found = h.find_all(by_test_id(shell::PAGE_TITLE_TEST_ID));
        return found.size() == 1 ? h.dump_text(found.front()) : "<" + std::to_string(found.size()) + " titles>";
    }
};

TEST_F(RouterTest, every_route_gets_one_frame_with_its_page_title) {
    init_stores(songs(2));
    const struct {
        Route route;
        const char* title;
        const char* marker;  // a test id only that page has, or empty
    } cases[] = {
        {Route(RouteKind::Library), "Library", "add-music"},
        {Route(RouteKind::Queue), "Queue", "queue-shuffle"},
        {Route(RouteKind::History), "Recently played", "history-clear"},
        {Route(RouteKind::Home), "Home", ""},
        {Route(RouteKind::Settings), "Settings", ""},
        {Route::remote_playlist("nowhere", "x"), "Playlists", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shell::route_text(c.route));
        show(c.route);
        EXPECT_EQ(h.find_all(by_test_id(ROUTE_FRAME_TEST_ID)).size(), 1u);
        EXPECT_EQ(h.find_all(by_test_id(shell::PAGE_FRAME_TEST_ID)).size(), 1u);
        EXPECT_NE(title().find(c.title), std::string::npos) << title();
        if (*c.marker) {
            EXPECT_TRUE(h.find_first(by_test_id(c.marker)));
        } else {
            EXPECT_FALSE(h.find_first(by_test_id("add-music")));
        }
    }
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
    EXPECT_EQ(kept_search_source().get_untracked(), "local");
    EXPECT_EQ(kept_search_query().get_untracked(), "");
}

}  // namespace
}  // namespace tolvex::pages::testing
