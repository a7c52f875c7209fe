#pragma once
// The shell's theme readers and style binders. Each reader reads one value of the current theme, with a
// fixed fallback when the theme lacks it; read inside a bound style it follows theme and appearance
// changes without rebuilding anything. The sidebar's surface turns translucent (alpha × 0.82) only while
// a background image is actually on screen; current_backdrop says which one is.
// Engine thread only (the current theme and the settings store live on it).

#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "framework/ui/style/style.h"
#include "framework/ui/theme/colour.h"

#include <functional>
#include <optional>

namespace tolvex::shell {

using framework::ui::Length;
using framework::ui::ThemeColor;

inline constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;
inline constexpr float DEFAULT_RADIUS_XL_PX = 24.0f;
// How much of a background image the sidebar lets through: 18 %.
inline constexpr float SIDEBAR_ALPHA_OVER_BACKDROP = 0.82f;

// Readers (tracked).
[[nodiscard]] ThemeColor theme_accent_foreground_colour();
[[nodiscard]] ThemeColor theme_ring_colour();
// "sidebar", else the card colour.
[[nodiscard]] ThemeColor theme_sidebar_colour();
// "player", else the card colour.
[[nodiscard]] ThemeColor theme_player_colour();
// primary while `is_current` holds, else muted-foreground.
[[nodiscard]] ThemeColor tab_colors(const std::function<bool()>& is_current);
// "radius-sm" (8 px without it) and "radius-xl" (24 px without it), in px.
[[nodiscard]] Length theme_radius_sm();
[[nodiscard]] Length theme_radius_xl();

// Binders: one style property fed by a closure.
[[nodiscard]] framework::ui::Style background_colour_style(std::function<ThemeColor()> colour);
[[nodiscard]] framework::ui::Style border_colour_style(std::function<ThemeColor()> colour);
[[nodiscard]] framework::ui::Style outline_colour_style(std::function<ThemeColor()> colour);
// px as is; percent and auto set no radius.
[[nodiscard]] framework::ui::Style corner_radius_style(std::function<Length()> length);
[[nodiscard]] framework::ui::Style top_corner_radius_style(std::function<Length()> length);
// px, percent and auto as given.
[[nodiscard]] framework::ui::Style width_style(std::function<Length()> length);

// The background image on screen now, with the palette's opacity (greater than 0).
struct ShownBackdrop {
    framework::ui::Image image;
    float opacity = 0;

    // Same image (by identity); the opacity is not compared, so a slider move rebuilds no layer.
    friend bool operator==(const ShownBackdrop& a, const ShownBackdrop& b) { return a.image == b.image; }
};

// The active palette's background image, when it has one with an opacity above 0 (a NaN is not) and the
// backdrops store has decoded the image; nothing otherwise.
[[nodiscard]] std::optional<ShownBackdrop> current_backdrop();

// The sidebar colour, its alpha × 0.82 while a background image shows.
[[nodiscard]] ThemeColor sidebar_surface_color();

// The player bar's progress: position / duration as a percent length, at most 100 %; 0 % without a
// duration or with a duration of 0.
[[nodiscard]] Length bar_progress_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms);
// The 2 px line along the top of the player bar, as wide as `fraction` says, in the primary colour.
[[nodiscard]] framework::ui::Element bar_progress_line(std::function<Length()> fraction);

}  // namespace tolvex::shell
