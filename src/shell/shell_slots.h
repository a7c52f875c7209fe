#pragma once
// What the shell shows but does not build: the page of a route (the router), the player bar, the
// now-playing view and the skin player, and the actions of the shortcuts that reach the player. Those
// parts sit above the shell (they navigate and read its state), so the root registers them here instead of
// the shell naming them. Every builder runs on the engine thread inside the shell's owner, untracked;
// an unregistered one falls back as its comment says. Registering an empty function unregisters.
// Engine thread only; the registrations are process-wide and outlive any one shell.

#include "framework/ui/element/element.h"
#include "shell/route.h"

#include <functional>

namespace tolvex::shell {

// The page of a route, built inside the page area's owner. Without one: route_placeholder_page.
using RoutePageBuilder = std::function<framework::ui::Element(const Route&)>;
void set_route_page_builder(RoutePageBuilder builder);
[[nodiscard]] framework::ui::Element build_route_page(const Route& route);

// The player bar, built once per shell. Without one: an empty bar of the bar's height in its colours.
using ElementBuilder = std::function<framework::ui::Element()>;
void set_player_bar_builder(ElementBuilder builder);
[[nodiscard]] framework::ui::Element build_player_bar();

// The now-playing view, mounted while the now-playing flag is set. Without one nothing is mounted.
void set_now_playing_builder(ElementBuilder builder);
[[nodiscard]] bool has_now_playing_builder();
[[nodiscard]] framework::ui::Element build_now_playing();

// The skin player, mounted while the player kind is "winamp". Without one nothing is mounted.
void set_skin_player_builder(ElementBuilder builder);
[[nodiscard]] bool has_skin_player_builder();
[[nodiscard]] framework::ui::Element build_skin_player();

// The player's side of the keyboard shortcuts: play or pause ("space"), next ("mod+right", a manual
// skip), previous ("mod+left"), stop ("mod+.") and the switch of the player kind ("mod+shift+w").
// An action left empty makes its key do nothing.
struct PlaybackShortcuts {
    std::function<void()> toggle_play;
    std::function<void()> next_track;
    std::function<void()> previous_track;
    std::function<void()> stop_playback;
    std::function<void()> toggle_player_mode;
};
void set_playback_shortcuts(PlaybackShortcuts actions);
[[nodiscard]] const PlaybackShortcuts& playback_shortcuts();

}  // namespace tolvex::shell
