#pragma once
// What the shell shows but does not build: the page of a route (the router) and the player bar. Both sit
// above the shell (they navigate and read its state), so the main window's content, which holds both ends,
// hands them to the shell when it builds it. Every builder runs on the engine thread inside the shell's
// owner, untracked; an empty one falls back as its comment says.
// Engine thread only.

#include "framework/ui/element/element.h"
#include "shell/route.h"

#include <functional>

namespace tolvex::shell {

struct ShellViews {
    // The page of a route, built inside the page area's owner. Empty: route_placeholder_page.
    std::function<framework::ui::Element(const Route&)> route_page;
    // The player bar, built once per shell. Empty: an empty bar of the bar's height in its colours.
    std::function<framework::ui::Element()> player_bar;
    // The skinned player, shown while the player kind is "winamp" (it opens windows of its own). Empty:
    // nothing is shown.
    std::function<framework::ui::Element()> skin_player;
};

[[nodiscard]] framework::ui::Element build_route_page(const ShellViews& views, const Route& route);
[[nodiscard]] framework::ui::Element build_player_bar(const ShellViews& views);

}  // namespace tolvex::shell
