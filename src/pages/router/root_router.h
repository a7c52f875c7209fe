#pragma once
// The root router: the page area's content for a route. Each call builds the route's page and wraps it
// in a frame that fills the page area and fades and slides in (8 px, 360 ms) when mounted, so every
// page change replays the entrance. The library, queue and history pages are built by their modules;
// a route whose page is not built yet shows the page frame with the route's title. The shell calls it
// once per route change, untracked, inside the page area's owner, and disposes the previous page.
// Engine thread only.

#include "framework/ui/element/element.h"
#include "shell/route.h"

namespace tolvex::pages {

inline constexpr const char* ROUTE_FRAME_TEST_ID = "route-frame";

[[nodiscard]] framework::ui::Element root_router(const shell::Route& route);

// The page alone, without the entrance frame.
[[nodiscard]] framework::ui::Element route_page(const shell::Route& route);

}  // namespace tolvex::pages
