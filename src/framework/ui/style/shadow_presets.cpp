/*
 * Finds a shadow size by exact name in a small table and builds its two layers, both in the same
 * colour.
 */
#include "framework/ui/style/shadow_presets.h"

namespace framework::ui {

namespace {

struct Layer {
    float y, blur, spread;
};

struct Preset {
    std::string_view name;
    Layer first, second;
};

// Each layer is y, blur, spread; x is fixed at 0 below, so "md" becomes 0 4 6 -1, then 0 2 4 -2.
constexpr Preset PRESETS[] = {
    {"sm", {1, 3, 0}, {1, 2, -1}},
    {"md", {4, 6, -1}, {2, 4, -2}},
    {"lg", {10, 15, -3}, {4, 6, -4}},
    {"xl", {20, 25, -5}, {8, 10, -6}},
};

constexpr Rgba DEFAULT_SHADOW{0, 0, 0, 0.1f};

}  // namespace

std::optional<BoxShadow> shadow_preset_layers(std::string_view name, std::optional<ColourValue> colour) {
    for (const Preset& preset : PRESETS) {
        if (preset.name != name)
            continue;
        // A given colour replaces the default whole, its alpha included.
        const ColourValue layer_colour = colour.value_or(ColourValue(DEFAULT_SHADOW));
        return BoxShadow{
            Shadow{0, preset.first.y, preset.first.blur, preset.first.spread, layer_colour},
            Shadow{0, preset.second.y, preset.second.blur, preset.second.spread, layer_colour},
        };
    }
    return std::nullopt;
}

}  // namespace framework::ui
