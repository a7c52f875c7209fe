#pragma once
// Readers of the current theme's colours for the control kit and the views that share its tokens. Each
// takes the colour variable by its exact name and falls back to a standard colour of the same theme when
// the theme lacks it, so a palette that leaves out "hover" or the brand stops still draws a whole look.
// Reads are tracked: called inside a bound style, the style follows theme and appearance changes.
// Engine thread only (the current theme lives in the thread's reactive runtime).

#include "framework/ui/theme/colour.h"

#include <cstdint>
#include <string_view>

namespace tolvex::kit {

using framework::ui::ThemeColor;

// A colour variable of the current theme; transparent in both appearances when the theme lacks it.
ThemeColor theme_fixed_color(std::string_view name);

// Named tokens with their fallbacks.
ThemeColor theme_success_color();           // "success", else primary
ThemeColor theme_glow_color();              // "glow", else primary
ThemeColor theme_hover_color();             // "hover", else accent
ThemeColor theme_pressed_color();           // "pressed", else accent
ThemeColor theme_brand_from_color();        // "brand-from", else primary
ThemeColor theme_brand_via_color();         // "brand-via", else primary
ThemeColor theme_brand_to_color();          // "brand-to", else primary
ThemeColor theme_brand_foreground_color();  // "brand-foreground", else primary-foreground
ThemeColor theme_scrim_color();             // "scrim", else background

// Standard colours and the two derived from destructive.
ThemeColor theme_primary_color();
ThemeColor theme_destructive_color();
ThemeColor theme_secondary_color();
ThemeColor destructive_soft_color();    // destructive, alpha × 0.1
ThemeColor destructive_border_color();  // destructive, alpha × 0.4

// A control's corners: the theme's small radius, or fully round ends.
enum class ControlShape : std::uint8_t { Rounded, Pill };

// The corner radius of a control in px: 999 for a pill, else the theme's "radius-sm" (8 without it).
inline constexpr float PILL_CORNER_PX = 999.0f;
inline constexpr float DEFAULT_RADIUS_SM_PX = 8.0f;
float control_radius(ControlShape shape);

}  // namespace tolvex::kit
