#pragma once
// ResolvedTheme: what the interface is dressed in for one theme id: colour variables that override
// the built-in default theme, the four corner radii, the glow switch and the background image. An
// empty variable map means the default theme's colours stay as they are.
// Any thread to build; shared read-only once built.

#include "themes/colour.h"
#include "themes/palette.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tolvex::themes {

// Variable name to (light, dark) colours, ordered by the bytes of the name.
using ThemeVars = std::map<std::string, ColourPair, std::less<>>;

// Corner radii in pixels.
struct CornerRadii {
    float radius;
    float radius_sm;
    float radius_lg;
    float radius_xl;

    friend bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// Sharp 4, 3, 6, 8; soft 12, 8, 18, 24 (the built-in default theme's own); round 18, 13, 24, 30.
// A value outside the three counts as soft.
[[nodiscard]] CornerRadii corner_radii(Corners corners);

struct ResolvedTheme {
    std::optional<Backdrop> backdrop;
    ThemeVars vars;
    float radius = 12.0f;
    float radius_sm = 8.0f;
    float radius_lg = 18.0f;
    float radius_xl = 24.0f;
    bool glow = false;

    [[nodiscard]] CornerRadii radii() const { return {radius, radius_sm, radius_lg, radius_xl}; }
    void set_radii(CornerRadii radii);

    friend bool operator==(const ResolvedTheme&, const ResolvedTheme&) = default;
};

}  // namespace tolvex::themes
