#pragma once
// A header action of the pages (Shuffle, Clear, Refresh, Clear history): the outline button look with
// 14 px at the sides, a 16 px icon and a 13 px label on one line. The caller adds the press, the
// disabled state and a test id.
// Engine thread only; the button belongs to the owner current at the call.

#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <string>

namespace tolvex::pages {

[[nodiscard]] framework::ui::Element page_action_button(kit::Icon icon, std::string label);

}  // namespace tolvex::pages
