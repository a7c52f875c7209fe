#pragma once
// What the shell shows until the parts above it are given (shell_views.h): for a route, the shared
// page frame (page_frame.h) with the page's title and an empty body, which the router also shows for a
// page not built yet; for the player bar, an empty bar of the bar's height (72 px narrow, 88 px
// otherwise) in the player colour with its top border, which the player bar replaces.
// Engine thread only; built inside the page area's or the shell's owner.

#include "framework/ui/element/element.h"
#include "shell/route.h"

#include <string>

namespace tolvex::shell {

// The page's title: the label of its navigation entry, or a local playlist's name (tracked).
[[nodiscard]] std::string route_title(const Route& route);
// A route whose page is not built: the shared page frame with the route's title and an empty body.
[[nodiscard]] framework::ui::Element route_placeholder_page(const Route& route);
[[nodiscard]] framework::ui::Element placeholder_player_bar();

}  // namespace tolvex::shell
