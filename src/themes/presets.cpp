// Looking up presets and turning them into palettes.

#include "themes/presets.h"

#include <string>

namespace tolvex::themes {

// The default preset is given twice, by its place in the table and by its id text, so reordering
// the table without care stops the build here.
static_assert(DEFAULT_PRESET.id == DEFAULT_PRESET_ID);

const ThemePreset* find_preset(std::string_view id) {
    for (const ThemePreset& preset : THEME_PRESETS) {
        if (preset.id == id)
            return &preset;
    }
    return nullptr;
}

// The preset's texts are views, copied here into strings that the palette owns and the user may
// then edit freely.
Palette preset_palette(const ThemePreset& preset) {
    Palette palette;
    palette.accent = std::string(preset.accent);
    palette.gradient = {std::string(preset.from), std::string(preset.via), std::string(preset.to)};
    palette.surface = std::string(preset.surface);
    palette.tint = preset.tint;
    palette.corners = preset.corners;
    palette.glow = preset.glow;
    palette.backdrop.reset();
    return palette;
}

}  // namespace tolvex::themes
