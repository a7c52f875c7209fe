#pragma once
// The gallery tab of the theme section: the user's saved themes under "Your themes" (each card with an
// options menu: Edit, Delete), the "Presets" heading while there are saved themes, and the nine preset
// cards. A press on a card makes its theme the active one; the check mark and the ring follow the settings
// without rebuilding the cards. The saved list is a memo compared by content, so only a real change of the
// saved themes rebuilds their section, and the preset grid is never rebuilt.
// Engine thread only; built by the section's body under its owner.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* PRESET_CARD_CLASS = "preset-card";
inline constexpr const char* SAVED_THEME_CARD_CLASS = "saved-theme-card";
inline constexpr const char* PRESETS_HEADING_TEST_ID = "themes-presets-heading";
inline constexpr const char* YOUR_THEMES_TEST_ID = "themes-yours";

[[nodiscard]] std::string preset_card_test_id(std::string_view id);
[[nodiscard]] std::string preset_customize_test_id(std::string_view id);
[[nodiscard]] std::string saved_card_test_id(std::string_view id);
[[nodiscard]] std::string saved_options_test_id(std::string_view id);
[[nodiscard]] std::string saved_edit_test_id(std::string_view id);
[[nodiscard]] std::string saved_delete_test_id(std::string_view id);

[[nodiscard]] framework::ui::Element theme_gallery(framework::reactive::Signal<bool> custom_tab);

}  // namespace tolvex::pages
