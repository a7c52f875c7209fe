#pragma once
// The window's width classes: narrow below 640 px (tab bar), medium below 980 px (sidebar, collapsed
// unless opened by hand) and wide from 980 px (sidebar as the setting says). The tests are strict
// less-than against 640 and 980 in that order, so a width that is not a number (no window around)
// counts as wide. Readers of the width subscribe to the window's size; keep the class in a memo so its
// readers wake only when the bucket changes.
// Engine thread only; the window is the one around the current owner.

#include <cstdint>

namespace tolvex::shell {

enum class WidthClass : std::uint8_t { Narrow = 0, Medium = 1, Wide = 2 };

inline constexpr float NARROW_BELOW_PX = 640.0f;
inline constexpr float WIDE_FROM_PX = 980.0f;

[[nodiscard]] constexpr WidthClass width_class_for(float width) {
    if (width < NARROW_BELOW_PX)
        return WidthClass::Narrow;
    if (width < WIDE_FROM_PX)
        return WidthClass::Medium;
    return WidthClass::Wide;
}

// The content width of the window around the current owner in px, tracked; NaN outside a window.
[[nodiscard]] float window_width();
[[nodiscard]] float window_width_untracked();

// width_class_for(window_width()), tracked.
[[nodiscard]] WidthClass width_class();
[[nodiscard]] bool is_narrow();
[[nodiscard]] bool is_not_narrow();

// The window's top and bottom safe-area insets as the environment reports them (0 on the desktop);
// tracked. Stops with the core's message when no core set the environment.
[[nodiscard]] float top_inset();
[[nodiscard]] float bottom_inset();

}  // namespace tolvex::shell
