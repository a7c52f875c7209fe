#pragma once
// The theme card of the settings page: the settings card look around the theme section (its title and
// help, quick actions, the gallery and the custom editor).
// Engine thread only; the card belongs to the owner current at the call.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* SETTINGS_THEME_CARD_TEST_ID = "settings-theme-card";

[[nodiscard]] framework::ui::Element settings_theme_card();

}  // namespace tolvex::pages
