#pragma once
// The window a view is built in, as reactive values: its content size, and the two width flags the
// player bar adapts to. The window is the one around the owner the view is built under. The flags are
// memos, so what depends on them runs again only when a threshold is crossed, not on every resize.
// Engine thread only; the flags belong to the owner current when they are made.

#include "framework/reactive/memo.h"
#include "framework/ui/layout/geometry.h"

namespace tolvex::pages {

// Narrow below this width (the phone-like layout), wide above the other (room for the seek row).
inline constexpr float NARROW_BELOW_PX = 640.0f;
inline constexpr float WIDE_ABOVE_PX = 760.0f;

[[nodiscard]] bool is_narrow_width(float width);
[[nodiscard]] bool is_wide_width(float width);

// The content size of the window around the current owner (tracked); 0 x 0 outside every window.
[[nodiscard]] framework::ui::layout::Size read_viewport_size();

struct WindowSizeFlags {
    framework::reactive::Memo<bool> narrow;  // `narrow_window`: width below 640 px
    framework::reactive::Memo<bool> wide;    // `wide_window`: width above 760 px
};

// Makes the two memos under the current owner, over the window around it.
[[nodiscard]] WindowSizeFlags create_window_size_flags();

}  // namespace tolvex::pages
