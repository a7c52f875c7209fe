#pragma once
// The page states the router keeps for pages that have no module of their own yet; the search page keeps
// its own (pages/search/search_state.h). Everything else of a page (filter texts, chosen tabs, selection
// modes) is made anew with the page.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "pages/frame/kept_state.h"

#include <string>

namespace tolvex::pages {

// The playlists page's chosen source ("tolvex" at first).
[[nodiscard]] framework::reactive::Signal<std::string> kept_playlists_source();

}  // namespace tolvex::pages
