/*
 * Turns a fixed JSON palette into a Theme through the ordinary cssVars reader and installs it, so
 * tests that need known token colours or radii call install_test_theme before checking them.
 */
#pragma once
// A small theme for UI tests: a few colours with distinct light and dark values, and the radii.
// Test thread only.

#include "framework/ui/theme/theme.h"
#include "framework/ui/theme/theme_state.h"

#include <string_view>

namespace framework::ui::test_support {

// Each colour name stands under both light and dark; one given only under light would take that
// value in dark too.
inline constexpr std::string_view TEST_THEME_TEXT = R"({
  "cssVars": {
    "theme": {"radius": "12px", "radius-sm": "8px", "radius-lg": "18px", "radius-xl": "24px"},
    "light": {
      "background": "#f7f6fb", "foreground": "#16131f", "card": "#ffffff", "primary": "#7c3aed",
      "primary-foreground": "#ffffff", "muted-foreground": "#6b6680", "accent": "#ebe5fb", "border": "#e4e0ee",
      "sidebar": "#f0edf7", "ring": "#8b5cf6", "brand-from": "#7c3aed", "brand-via": "#db2777", "brand-to": "#f59e0b"
    },
    "dark": {
      "background": "#0b0a10", "foreground": "#f4f2fa", "card": "#15131d", "primary": "#a78bfa",
      "primary-foreground": "#16131f", "muted-foreground": "#9a95ad", "accent": "#231f33", "border": "#25232f",
      "sidebar": "#0f0e15", "ring": "#a78bfa", "brand-from": "#a78bfa", "brand-via": "#f472b6", "brand-to": "#fbbf24"
    }
  }
})";

// TEST_THEME_TEXT must stay readable by from_css_vars, since the parsed theme is used directly.
inline void install_test_theme() {
    auto theme = Theme::from_css_vars(TEST_THEME_TEXT);
    install_theme(*theme);
}

}  // namespace framework::ui::test_support
