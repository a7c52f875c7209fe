#pragma once
// What the shell shows but does not build: the page of a route (the router), the player bar and the
// now-playing view. All three sit
// above the shell (they navigate and read its state), so the main window's content, which holds both ends,
// hands them to the shell when it builds it. Every builder runs on the engine thread inside the shell's
// owner, untracked; an empty one falls back as its comment says.
// Engine thread only.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "shell/route.h"

#include <functional>

namespace tolvex::shell {

struct ShellViews {
    // The page of a route, built inside the page area's owner. Empty: route_placeholder_page.
    std::function<framework::ui::Element(const Route&)> route_page;
    // The player bar, built once per shell. Empty: an empty bar of the bar's height in its colours.
    std::function<framework::ui::Element()> player_bar;
    // The now-playing view, built over the whole shell while the now-playing flag is set. Empty: nothing
    // is shown (the flag still opens and closes).
    std::function<framework::ui::Element()> now_playing;
    // The skinned player, shown while the player kind is "winamp" (it opens windows of its own). Empty:
    // nothing is shown.
    std::function<framework::ui::Element()> skin_player;
};

[[nodiscard]] framework::ui::Element build_route_page(const ShellViews& views, const Route& route);
[[nodiscard]] framework::ui::Element build_player_bar(const ShellViews& views);
// The now-playing view while the flag is set (nothing while it is not, or without a builder).
[[nodiscard]] framework::ui::Child now_playing_view(ShellViews views);

}  // namespace tolvex::shell
