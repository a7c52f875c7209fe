#pragma once
// Theme resolution: from a theme id (a preset, "custom" or a saved theme) to the palette it stands for
// and to the ResolvedTheme that dresses the interface, and the colour lookup of theme previews. Every
// id resolves: one that matches nothing gives the default preset.
// Any thread; pure functions of their arguments and the calling thread's default theme.

#include "themes/appearance.h"
#include "themes/colour.h"
#include "themes/palette.h"
#include "themes/resolved_theme.h"

#include <optional>
#include <span>
#include <string_view>

namespace tolvex::themes {

// First match wins: the first saved theme with this id (its palette, background image included); for
// "custom", the custom palette when there is one; the preset with this id; else the default preset.
// Ids are compared as exact bytes.
[[nodiscard]] Palette palette_for_theme(std::string_view id, const std::optional<Palette>& custom,
                                        std::span<const Saved> saved);

// The default preset's id gives an empty variable map (the default theme unchanged), soft radii, glow
// off and no background image, whatever the custom palette and saved themes hold. Any other id gives
// derive_theme_colors of palette_for_theme.
[[nodiscard]] ResolvedTheme resolve_theme(std::string_view id, const std::optional<Palette>& custom,
                                          std::span<const Saved> saved);

// A variable's (light, dark) pair for a theme preview: the theme's own, else the default theme's, else
// transparent. Light appearance gives the light colour twice, dark the dark colour twice, system the
// pair as it is.
[[nodiscard]] ColourPair theme_var_lookup(const ResolvedTheme& theme, std::string_view name, Appearance appearance);

}  // namespace tolvex::themes
