/*
 * Turns a route into the content of the page area. `route_page` chooses and builds the page by the
 * route's kind, and `root_router` sets it into a frame that plays the entrance. Nothing is held
 * here between calls, so each call gives a new page in a new frame.
 */
#include "pages/router/root_router.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/motion_helpers.h"
#include "pages/dj/dj_page.h"
#include "pages/history/history_page.h"
#include "pages/home/home_page.h"
#include "pages/library/library_page.h"
#include "pages/playlist/playlist_page.h"
#include "pages/playlists/playlists_page.h"
#include "pages/queue/queue_page.h"
#include "pages/radio/radio_page.h"
#include "pages/remote_playlist/remote_playlist_page.h"
#include "pages/search/search_page.h"
#include "pages/settings/settings_page.h"
#include "pages/skins/skins_page.h"
#include "pages/sources/sources_page.h"
#include "pages/video/video_page.h"
#include "shell/route_placeholder.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using shell::RouteKind;
using namespace std::chrono_literals;

// The two playlist kinds pass on what the route carries: a source and an id for a web playlist, an
// id alone for the other.
Element route_page(const shell::Route& route) {
    switch (route.kind()) {
        case RouteKind::Home:
            return home_page();
        case RouteKind::RemotePlaylist:
            return remote_playlist_page(route.source(), route.id());
        case RouteKind::Playlists:
            return playlists_page();
        case RouteKind::Playlist:
            return playlist_page(route.id());
        case RouteKind::Library:
            return library_page();
        case RouteKind::Queue:
            return queue_page();
        case RouteKind::History:
            return history_page();
        case RouteKind::Search:
            return search_page();
        case RouteKind::Video:
            return video::video_page();
        case RouteKind::Sources:
            return sources_page();
        case RouteKind::Dj:
            return dj::dj_page_view();
        case RouteKind::Radio:
            return radio_page();
        case RouteKind::Settings:
            return settings_page_view();
        case RouteKind::Skins:
            return skins_page();
        // Catches a kind without a case of its own, so a newly added kind compiles without
        // complaint and shows the placeholder until it gets a case above.
        default:
            return shell::route_placeholder_page(route);
    }
}

// The zero basis and `min_height(0)` give the frame the height of the page area and not that of
// its content, so a long page does not stretch it.
Element root_router(const shell::Route& route) {
    // Every page is a landmark a screen reader can jump to, named by its first heading, and told when it
    // comes.
    Element frame =
        fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).role(fw::ui::Role::Region).test_id(ROUTE_FRAME_TEST_ID);
    // The entrance is set on the frame, so a page taken straight from `route_page` comes without
    // it.
    kit::play_entrance(frame, {.duration = 360ms, .from_y = 8.0f});
    return frame.child(route_page(route));
}

}  // namespace tolvex::pages
