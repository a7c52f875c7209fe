#pragma once
// The theme section of the settings page, as one element: title and help, Share, Import and "Surprise
// me", the Themes / Custom choice, and under it the gallery or the editor. It holds the section's state:
// `custom_tab` (Custom when the active theme is the custom one) and `working_palette`, which starts from
// the palette in use (the preset or saved theme chosen, or the custom one while it is active) and
// follows the settings only when that palette really changes, so a language change keeps an unsaved
// edit while an import replaces it.
// Engine thread only; the state belongs to the owner current when the section is built.

#include "framework/ui/element/element.h"
#include "pages/themes/theme_actions.h"

namespace tolvex::pages {

inline constexpr const char* THEME_SECTION_TEST_ID = "theme-section";
inline constexpr const char* THEME_SHARE_TEST_ID = "theme-share";
inline constexpr const char* THEME_IMPORT_TEST_ID = "theme-import";
inline constexpr const char* THEME_SURPRISE_TEST_ID = "theme-surprise";

struct ThemeSectionOptions {
    RandomSource random = system_random_source();
};

[[nodiscard]] framework::ui::Element theme_section(ThemeSectionOptions options = {});

}  // namespace tolvex::pages
