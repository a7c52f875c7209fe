#pragma once
// The look of a settings section's card (the skins page's choices, the settings page's cards): the theme's
// large corners (18 px when it gives none), the card colour and a 1 px border; the caller adds padding and
// gaps. Engine thread only, like every style.

#include "framework/ui/style/style.h"

namespace tolvex::pages {

[[nodiscard]] framework::ui::Style section_card_style();

}  // namespace tolvex::pages
