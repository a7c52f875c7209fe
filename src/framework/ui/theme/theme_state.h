#pragma once
// The engine thread's current theme and appearance, as reactive values: reading them subscribes the
// running effect or memo, so a bound style re-evaluates after install_theme() or set_appearance() without
// any element being rebuilt. The appearance is "system", "light" or "dark"; "system" follows the desktop's
// dark setting, which the core feeds in with set_system_dark(). Until a theme is installed the theme is
// empty (every lookup misses).
// Engine thread only; the state lives in the thread's reactive runtime, made on first use.

#include "framework/ui/theme/theme.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace framework::ui {

enum class AppearanceSetting : std::uint8_t { System = 0, Light = 1, Dark = 2 };

// Installs a theme as the application's theme (each install counts as a change).
void install_theme(Theme theme);
// The current theme; a tracked read.
std::shared_ptr<const Theme> current_theme();
std::shared_ptr<const Theme> current_theme_untracked();

void set_appearance(AppearanceSetting setting);
AppearanceSetting appearance_setting();
// The desktop's own light or dark setting, which "system" shows.
void set_system_dark(bool dark);
// Whether the dark values are shown now; a tracked read.
bool is_dark();
bool is_dark_untracked();

// Tracked lookups in the current theme; nothing when the theme lacks the name.
std::optional<ThemeColor> theme_colour(std::string_view name);
std::optional<float> theme_number(std::string_view name);
// The variable's value for the appearance shown now (tracks theme and appearance).
std::optional<Rgba> theme_rgba(std::string_view name);

// Grows by one with every theme install and appearance change: lets the element tree restyle whatever
// resolved a theme value without tracking each lookup. A tracked read.
std::uint64_t theme_revision();

}  // namespace framework::ui
