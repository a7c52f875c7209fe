#pragma once
// ThemePreset and THEME_PRESETS: the nine built-in themes, in gallery order, the first of them the
// default that a fresh installation uses and every unknown theme id falls back to.
// Any thread; constant data.

#include "themes/palette.h"

#include <array>
#include <string_view>

namespace tolvex::themes {

struct ThemePreset {
    std::string_view from;  // the brand gradient's three colours
    std::string_view via;
    std::string_view to;
    std::string_view id;
    std::string_view name;  // display name; not translated
    std::string_view accent;
    std::string_view surface;
    float tint;
    Corners corners;
    bool glow;
};

inline constexpr std::array<ThemePreset, 9> THEME_PRESETS{{
    {"#7c3aed", "#c026d3", "#f43f5e", "tolvex", "Tolvex", "#7c3aed", "#7c3aed", 0.3f, Corners::Soft, false},
    {"#ff0000", "#bd1313", "#8b0000", "heavy-metal", "Heavy Metal", "#ff0000", "#000000", 1.0f, Corners::Sharp, true},
    {"#06b6d4", "#38bdf8", "#4ade80", "vitrane-aero", "Vitrane Aero", "#0284c7", "#0ea5e9", 0.4f, Corners::Round, true},
    {"#f72585", "#7209b7", "#4cc9f0", "synthwave", "Synthwave", "#ec4899", "#6d28d9", 0.55f, Corners::Soft, true},
    {"#b45309", "#d4a017", "#fde68a", "late-night-jazz", "Late Night Jazz", "#d4a017", "#1e3a8a", 0.4f, Corners::Soft,
     false},
    {"#78350f", "#c2410c", "#f59e0b", "vinyl-cafe", "Vinyl Caf\u00e9", "#b45309", "#a16207", 0.3f, Corners::Soft,
     false},
    {"#065f46", "#10b981", "#a3e635", "evergreen", "Evergreen", "#059669", "#047857", 0.3f, Corners::Soft, false},
    {"#f472b6", "#c084fc", "#67e8f9", "bubblegum", "Bubblegum", "#db2777", "#ec4899", 0.4f, Corners::Round, true},
    {"#18181b", "#52525b", "#a1a1aa", "studio", "Studio", "#27272a", "#71717a", 0.0f, Corners::Sharp, false},
}};

// The default preset, whose id leaves the built-in default theme unchanged.
inline constexpr const ThemePreset& DEFAULT_PRESET = THEME_PRESETS[0];
inline constexpr std::string_view DEFAULT_PRESET_ID = "tolvex";

// The id that selects the user's custom palette.
inline constexpr std::string_view CUSTOM_THEME_ID = "custom";

// The preset with exactly this id (bytes and case), or null.
[[nodiscard]] const ThemePreset* find_preset(std::string_view id);

// A new palette with the preset's accent, gradient [from, via, to], surface, tint, corners and glow,
// and no background image.
[[nodiscard]] Palette preset_palette(const ThemePreset& preset);

}  // namespace tolvex::themes
