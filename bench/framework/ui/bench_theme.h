#pragma once
// What the element benchmarks draw with: a theme with the colour variables their rows use, and the
// note icon of a track row.
// Engine thread only.

#include "framework/ui/theme/theme.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::ui::bench {

inline constexpr const char* NOTE_ICON =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M9 18V5l12-2v13"/><circle cx="6" cy="18" r="3"/><circle cx="18" cy="16" r="3"/></svg>)";

inline void install_theme_for_bench() {
    Theme theme;
    theme.set_colour("card", ThemeColor{Rgba::from_rgb(0xffffff), Rgba::from_rgb(0x15131d)});
    theme.set_colour("hover", ThemeColor{Rgba::from_rgb(0xebe5fb), Rgba::from_rgb(0x231f33)});
    theme.set_colour("sidebar", ThemeColor{Rgba::from_rgb(0xf0edf7), Rgba::from_rgb(0x0f0e15)});
    theme.set_colour("primary", ThemeColor{Rgba::from_rgb(0x7c3aed), Rgba::from_rgb(0xa78bfa)});
    theme.set_colour("muted-foreground", ThemeColor{Rgba::from_rgb(0x6b6680), Rgba::from_rgb(0x9a95ad)});
    theme.set_colour("brand-from", ThemeColor::same(Rgba::from_rgb(0x7c3aed)));
    theme.set_colour("brand-to", ThemeColor::same(Rgba::from_rgb(0xf59e0b)));
    theme.set_number("radius-sm", 8);
    install_theme(theme);
}

}  // namespace framework::ui::bench
