#pragma once
// What the theme section's buttons, cards and menus do: choosing a theme to edit (a preset, a saved
// theme), deleting a saved theme after asking, saving the edited palette as a new theme or into the one it
// was made from, Share and Import over the clipboard, and "Surprise me" from random bytes.
// Engine thread only; every change goes through the settings writers (one change, one save).

#include "framework/reactive/signal.h"
#include "themes/palette.h"
#include "themes/presets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tolvex::pages {

// Fills the span with random bytes; the operating system's source unless a test gives another.
using RandomSource = std::function<void(std::span<std::uint8_t>)>;
[[nodiscard]] RandomSource system_random_source();

// The preset's palette as the custom theme with no origin; the Custom tab shown.
void customize_preset(const themes::ThemePreset& preset, const framework::reactive::Signal<bool>& custom_tab);
// The saved palette as the custom theme, the saved theme as its origin; the Custom tab shown.
void edit_saved_theme(const themes::Saved& saved, const framework::reactive::Signal<bool>& custom_tab);
// Asks, then deletes (delete_saved_theme).
void ask_delete_saved_theme(themes::Saved saved);
// Removes every entry with the id; an active one turns into the custom theme, an origin naming it is
// cleared; then the clean-up of background images and a toast.
void delete_saved_theme(const themes::Saved& saved);

// The first saved theme whose id the custom origin names.
[[nodiscard]] std::optional<themes::Saved> origin_saved_theme();
// "saved-" and twelve hex digits of six random bytes.
[[nodiscard]] std::string new_saved_theme_id(const RandomSource& random);
// The trimmed name, or "My theme N" (N: the saved themes before it, plus 1). The new theme is active and
// the custom palette's origin.
void save_theme_as_new(const std::string& typed_name, const themes::Palette& palette, const RandomSource& random);
// Writes the palette into the origin saved theme and makes it active; nothing without one.
void update_saved_theme(const themes::Palette& palette);

// Share: the active theme's text on the clipboard, with its toast.
void copy_theme_text();
// Import: the clipboard's palette as the custom theme; the Custom tab shown; or the error toast.
void import_theme_text(const framework::reactive::Signal<bool>& custom_tab);
// A random palette as the custom theme; the Custom tab shown.
void surprise_theme(const framework::reactive::Signal<bool>& custom_tab, const RandomSource& random);

}  // namespace tolvex::pages
