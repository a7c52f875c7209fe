#pragma once
// The parts the settings page's cards are made of: the card look, a setting row (title and help on the
// left, the control on the right, wrapping on a narrow window), the 1 px divider, and the outlined
// buttons of the theme and about cards.
// Engine thread only; the elements belong to the owner current at the call.

#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <functional>
#include <string>

namespace tolvex::pages {

// A card with the given gap between its children: background `card`, a 1 px `border`, radius `radius-lg`,
// 20 px padding.
[[nodiscard]] framework::ui::Element settings_card(float gap);
// `title` and `help` already translated.
[[nodiscard]] framework::ui::Element setting_row(std::string title, std::string help, framework::ui::Element control);
[[nodiscard]] framework::ui::Element settings_divider();
// The outlined button with a 14 px icon and a 13 px label; `label` already translated.
[[nodiscard]] framework::ui::Element settings_button(kit::Icon icon, std::string label, std::function<void()> press);

}  // namespace tolvex::pages
