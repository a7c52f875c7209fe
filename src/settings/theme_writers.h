#pragma once
// The colour theme's readers and writers: choosing a theme by id, storing a palette as the custom theme
// (with the theme it was made from), the editor's live changes (the settings signal only, no save) and its
// commits (one change, one save), and the palette the editor works on: the one in use. Every writer goes through the
// same finite-float guard as update_settings, so a NaN tint or opacity never reaches the stored record. Engine thread
// only; each stops with "settings::init runs in the root" before the store exists.

#include "settings/settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::settings {

// color_theme becomes the id; saved.
void select_theme(std::string_view id);
// Tracked: whether color_theme is exactly the id.
[[nodiscard]] bool is_active_theme(std::string_view id);
// custom_theme = palette, color_theme = "custom", custom_origin = origin; one change, one save.
void apply_custom_theme(themes::Palette palette, std::optional<std::string> origin);
// custom_theme = palette, color_theme = "custom", custom_origin kept; saved.
void save_custom_palette(themes::Palette palette);
// The same change set on the settings signal without saving (a drag in progress).
void set_live_custom_palette(themes::Palette palette);
// Tracked: the palette of the active theme (the stored custom palette while "custom" is active).
[[nodiscard]] themes::Palette effective_palette();
// The same without subscribing.
[[nodiscard]] themes::Palette effective_palette_untracked();

}  // namespace tolvex::settings
