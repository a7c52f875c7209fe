/*
 * Builds a popover from the shared panel pop-up parts, adding the dialog role and the rule for the
 * first focus: the first element in the panel's tab order, or the panel itself when there is none
 * or it refuses.
 */
#include "framework/ui/controls/popover.h"

#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"

namespace framework::ui {

Popover popover(PopoverProps props) {
    auto focus_on_open = [](WindowInput& input, Element panel, OpenedBy) {
        const auto order = input.focus().tab_order(panel.id());
        if (!order.empty() && input.focus().focus(order.front(), FocusOrigin::Program))
            return;
        input.focus().focus(panel.id(), FocusOrigin::Pointer);
    };
    return Popover(make_panel_popup(std::move(props), Role::Dialog, "popover", nullptr, focus_on_open));
}

}  // namespace framework::ui
