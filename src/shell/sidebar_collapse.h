#pragma once
// Whether the sidebar is collapsed (icons only, 64 px) or expanded (icons and labels, 236 px). Two
// sources of truth, chosen by the window's width: from 980 px the saved setting `sidebar_collapsed`; below
// it a flag of this run, `sidebar_opened`, false at start, so a narrower window starts collapsed whatever
// the setting says, and a sidebar opened by hand there stays open until toggled again. Crossing 980 px
// switches between the two without changing either. toggle_sidebar flips the source of the current
// width class: in a wide window it inverts and saves the setting, below that it flips the flag only.
// Engine thread only; the settings store and the window around the current owner are read.

#include "framework/ui/animation/layout_animation.h"
#include "framework/ui/style/values.h"

#include <optional>

namespace tolvex::shell {

inline constexpr float SIDEBAR_EXPANDED_PX = 236.0f;
inline constexpr float SIDEBAR_COLLAPSED_PX = 64.0f;

// The rule as a pure function: `opened` is the flag, or nothing while its slot is empty.
[[nodiscard]] bool collapse_rule(float window_width, std::optional<bool> opened, bool setting_collapsed);

// The rule over the window width and the flag or the settings store; tracked.
[[nodiscard]] bool is_sidebar_collapsed();
[[nodiscard]] bool sidebar_expanded();
// 64 px while `collapsed`, else 236 px.
[[nodiscard]] framework::ui::Length sidebar_width(bool collapsed);

// The layout animation the toggle asks for: appearing parts fade in (ease-out, 180 ms after 120 ms),
// moving and resizing ones ease in and out over 240 ms, disappearing ones fade out over 120 ms.
[[nodiscard]] framework::ui::animation::LayoutAnimationRequest sidebar_layout_animation();

// Asks the window for the animation (unless motion is reduced), then flips the state of the current
// width class, read once without subscribing.
void toggle_sidebar();

}  // namespace tolvex::shell
