#pragma once
// The shell: the frame of the main window around every page. It binds the twelve keyboard shortcuts and
// lays the window out by its width: from 640 px a sidebar and the top bar, below that a tab bar under the
// player bar; between them the page area, which shows the page of the current route and rebuilds it only
// when the route's text form changes, and the player bar, whose holder follows player_bar_offset. The
// page and the bar come from the views the main window's content gives (shell_views.h).
// The whole shell, bindings included, is built anew when the interface language changes (shell_memo), so
// every text is looked up again; at no time are two sets of bindings live.
// Engine thread only; the shell lives in the main window's content under its language child.

#include "framework/reactive/memo.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "shell/shell_views.h"

#include <array>
#include <string>
#include <string_view>

namespace tolvex::shell {

inline constexpr const char* SHELL_TEST_ID = "shell";
inline constexpr const char* PAGE_HOLDER_TEST_ID = "page-holder";
inline constexpr const char* PLAYER_BAR_HOLDER_TEST_ID = "player-bar-holder";
inline constexpr const char* TOP_SPACER_TEST_ID = "top-spacer";

// The chords, in the order they are registered: play or pause, next, previous, stop, player kind,
// search, settings, history, radio, back, forward, sidebar.
inline constexpr std::array<std::string_view, 12> SHELL_SHORTCUT_KEYS = {
    "space", "mod+right", "mod+left",    "mod+.", "mod+shift+w", "mod+k",
    "mod+,", "mod+y",     "mod+shift+r", "mod+[", "mod+]",       "mod+alt+s",
};

// Reads `locale` (tracked), then builds the shell untracked: a reactive child over this function is
// rebuilt exactly when the locale text changes.
[[nodiscard]] framework::ui::Element shell_memo(framework::reactive::Memo<std::string> locale, ShellViews views);
// Creates the memos, registers the key bindings and builds the tree, in that order.
[[nodiscard]] framework::ui::Element shell_component(const ShellViews& views);

// The player bar's vertical offset in px (0 at rest), one per engine thread, made in the root's scope on
// first use so a rebuilt shell binds the same value; the now-playing view springs it.
[[nodiscard]] framework::ui::animation::AnimatedValue player_bar_offset();

// The page area: a child rebuilt whenever the route's text form changes, holding the page the given
// views' router (or the placeholder) builds for the current route.
[[nodiscard]] framework::ui::Child page_area(ShellViews views);

}  // namespace tolvex::shell
