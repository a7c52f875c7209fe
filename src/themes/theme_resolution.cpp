// Resolving theme ids to palettes and themes.

#include "themes/theme_resolution.h"

#include "themes/default_theme.h"
#include "themes/derive_theme_colors.h"
#include "themes/presets.h"

namespace tolvex::themes {

Palette palette_for_theme(std::string_view id, const std::optional<Palette>& custom, std::span<const Saved> saved) {
    // Saved themes are searched first, so one whose id is "custom" or a preset's id hides that
    // palette here. resolve_theme makes an exception for the default id alone.
    for (const Saved& theme : saved) {
        if (theme.id == id)
            return theme.palette;
    }
    // Without a custom palette, "custom" goes on to the preset search, matches none of the
    // built-in ids and ends at the default preset.
    if (id == CUSTOM_THEME_ID && custom)
        return *custom;
    if (const ThemePreset* preset = find_preset(id))
        return preset_palette(*preset);
    return preset_palette(DEFAULT_PRESET);
}

ResolvedTheme resolve_theme(std::string_view id, const std::optional<Palette>& custom, std::span<const Saved> saved) {
    // The default id is tested before the saved themes, so nothing can shadow the default look, and it
    // costs no derivation.
    if (id == DEFAULT_PRESET_ID) {
        const Palette palette = preset_palette(DEFAULT_PRESET);
        // The variables stay empty, so theme_var_lookup takes each name from the default theme.
        ResolvedTheme theme;
        theme.set_radii(corner_radii(palette.corners));
        theme.glow = palette.glow;
        return theme;
    }
    return derive_theme_colors(palette_for_theme(id, custom, saved));
}

ColourPair theme_var_lookup(const ResolvedTheme& theme, std::string_view name, Appearance appearance) {
    // This pair remains when neither the theme nor the default theme has the name.
    ColourPair pair{HSLA_TRANSPARENT, HSLA_TRANSPARENT};
    if (const auto found = theme.vars.find(name); found != theme.vars.end())
        pair = found->second;
    else if (const auto fallback = default_theme()->lookup(name))
        pair = *fallback;

    // A fixed appearance copies its side over the other, so a caller gets the same colour
    // whichever half it reads.
    switch (appearance) {
        case Appearance::Light:
            pair.dark = pair.light;
            break;
        case Appearance::Dark:
            pair.light = pair.dark;
            break;
        case Appearance::System:
            break;
    }
    return pair;
}

}  // namespace tolvex::themes
