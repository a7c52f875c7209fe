#pragma once
// The palette of the platform's own Qt widgets (the file picker, native pop-up menus, the text field's
// context menu): built from the program's theme for the appearance shown now, so a dark theme does not
// open a light dialog. follow_theme_with_widget_palette keeps the application's palette in step with
// every theme install and appearance change.
// Engine thread only; the effect belongs to the owner that is current when it is made.

#include "framework/ui/theme/theme.h"

#include <QPalette>

namespace framework::desktop {

// The colours a widget palette takes from the theme; a name the theme lacks leaves Qt's own colour.
[[nodiscard]] QPalette widget_palette(const ui::Theme& theme, bool dark, const QPalette& base);

// Sets the application's palette now and after each theme or appearance change (needs a QGuiApplication).
void follow_theme_with_widget_palette();

}  // namespace framework::desktop
