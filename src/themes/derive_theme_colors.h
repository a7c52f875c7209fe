#pragma once
// derive_theme_colors: turns a Palette into the light and dark values of 39 theme variables, the corner
// radii, glow and background image. Foregrounds are pushed to fixed contrast ratios, so any palette the
// user picks stays readable; the other ten variables (source colours, charts 3-5, success, warning)
// keep the built-in default theme's values.
// Any thread; pure, but reads the calling thread's default theme for "destructive".

#include "themes/palette.h"
#include "themes/resolved_theme.h"

#include <array>
#include <string_view>

namespace tolvex::themes {

// The derived variables, in the order they are computed.
inline constexpr std::array<std::string_view, 39> DERIVED_VARIABLES{
    "background",
    "foreground",
    "card",
    "card-foreground",
    "popover",
    "popover-foreground",
    "primary",
    "primary-foreground",
    "secondary",
    "secondary-foreground",
    "muted",
    "muted-foreground",
    "accent",
    "accent-foreground",
    "border",
    "input",
    "ring",
    "chart-1",
    "chart-2",
    "sidebar",
    "sidebar-foreground",
    "sidebar-primary",
    "sidebar-primary-foreground",
    "sidebar-accent",
    "sidebar-accent-foreground",
    "sidebar-border",
    "sidebar-ring",
    "brand-from",
    "brand-via",
    "brand-to",
    "brand-foreground",
    "glow",
    "player",
    "player-foreground",
    "hover",
    "pressed",
    "scrim",
    "local",
    "destructive",
};

// The variables every palette theme leaves at the default theme's values.
inline constexpr std::array<std::string_view, 10> KEPT_VARIABLES{
    "chart-3", "chart-4", "chart-5", "success", "warning", "spotify", "youtube", "soundcloud", "applemusic", "radio",
};

// The colour of text laid on a fill of colour `fill`: a very dark shade of the fill's hue
// (its hue, half its saturation, lightness 0.09) when that contrasts more with the fill than white does;
// white otherwise, a tie included.
[[nodiscard]] Hsla on_colour(Hsla fill);

// Tint is the share of the surface colour in the backgrounds; tints outside 0..1 count as the nearer
// end and a tint that is not a number as the default 0.3. Colour texts that do not read count as
// #7c3aed. A corner style outside the three counts as soft. The background image is copied with its
// opacity clamped to 0..1 (an opacity that is not a number becomes 0.35). Never fails.
[[nodiscard]] ResolvedTheme derive_theme_colors(const Palette& palette);

}  // namespace tolvex::themes
