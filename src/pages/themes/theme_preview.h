#pragma once
// The miniature of the interface a theme card shows: background, sidebar, the brand gradient, cards and a
// primary button, drawn in the theme's own colour variables (the default theme's where it has none) and
// its corner radius: following the interface's light or dark appearance (System), or always in one.
// Engine thread only; the theme is shared with the card that resolved it.

#include "framework/ui/element/element.h"
#include "themes/appearance.h"
#include "themes/resolved_theme.h"

#include <memory>

namespace tolvex::pages {

inline constexpr const char* THEME_PREVIEW_CLASS = "theme-preview";

[[nodiscard]] framework::ui::Element theme_preview(std::shared_ptr<const themes::ResolvedTheme> theme, float height,
                                                   themes::Appearance appearance = themes::Appearance::System);

}  // namespace tolvex::pages
