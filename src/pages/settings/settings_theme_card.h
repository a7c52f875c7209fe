#pragma once
// The theme card's place on the settings page: a titled card that the theme section fills (its quick
// actions, the gallery and the custom editor). Until it does, the card holds the title and help alone.
// Engine thread only; the card belongs to the owner current at the call.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* SETTINGS_THEME_CARD_TEST_ID = "settings-theme-card";

[[nodiscard]] framework::ui::Element settings_theme_card();

}  // namespace tolvex::pages
