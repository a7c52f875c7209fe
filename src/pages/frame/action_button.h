#pragma once
// A header action of the pages (Shuffle, Clear, Refresh, Clear history): the outline button look with
// 14 px at the sides, a 16 px icon and a 13 px label on one line. The caller adds the press, the
// disabled state and a test id. The large labelled buttons of the pages (Play, Shuffle, Open Sources):
// the same in a look of the caller's, at the large size. And the icon-only buttons of the pages' headers (rename, save,
// cancel, delete): a fixed width, the icon alone, the translated text as the button's label. Engine thread only; the
// button belongs to the owner current at the call.

#include "framework/ui/element/element.h"
#include "kit/controls/button_style.h"
#include "kit/controls/icon_set.h"

#include <functional>
#include <string>

namespace tolvex::pages {

[[nodiscard]] framework::ui::Element page_action_button(kit::Icon icon, std::string label);
[[nodiscard]] framework::ui::Element labelled_button(kit::ButtonVariant look, kit::Icon icon, const std::string& label,
                                                     const char* test_id);

struct IconOnlyButton {
    kit::ButtonVariant look;
    kit::ControlSize size;
    float width;
    kit::Icon icon;
    float icon_px;
    const char* label_key;
    const char* test_id;
};
[[nodiscard]] framework::ui::Element icon_only_button(const IconOnlyButton& button, std::function<void()> action);

}  // namespace tolvex::pages
