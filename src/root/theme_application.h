#pragma once
// Theme application: the settings' appearance and colour theme handed to the framework. Two effects,
// one on the settings store's appearance memo and one on its theme memo, each run once at start and
// again only when its memo's value changes, so a volume or equalizer change reaches nothing here. The
// theme sent is the built-in default theme with the resolved theme's colour variables laid over it (in
// byte order of their names; none for the default theme id), then the four radii of the palette's
// corners and the glow switch (1 or 0). The language is handed over by the settings store itself.
// Engine thread only; made by the root right after settings::init, under the root's scope.

#include "framework/reactive/effect.h"
#include "framework/ui/theme/theme.h"
#include "settings/settings_store.h"

namespace tolvex::root {

struct ThemeApplication {
    framework::reactive::Effect apply_appearance;
    framework::reactive::Effect apply_theme;
};

// Stops with "settings::init runs in the root" before the settings store exists.
ThemeApplication create_theme_application();

// The interface theme for a theme choice, as apply_theme sends it.
[[nodiscard]] framework::ui::Theme interface_theme(const settings::ThemeChoice& choice);

// The built-in default theme in the framework's form, parsed once; a text that does not parse (only a
// broken build) stops with "theme.json parses".
[[nodiscard]] const framework::ui::Theme& built_in_theme();

}  // namespace tolvex::root
