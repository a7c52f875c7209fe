/*
 * Makes menus out of the general panel popup and the shared list navigation. menu() supplies two
 * hooks: one gives the panel its arrow keys, the other picks the first focus by how the menu was
 * opened. Items find their popup through the element tree when pressed, so they need no reference
 * to the menu.
 */
#include "framework/ui/controls/menu.h"

#include "framework/reactive/owner.h"
#include "framework/ui/controls/list_navigation.h"
#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"

namespace framework::ui {

namespace {

constexpr float SEPARATOR_MARGIN_PX = 4.0f;

// An element no longer in the store counts as disabled, so late events on it do nothing.
bool is_disabled(ElementId element) {
    const ElementNode* node = ElementStore::current().find(element);
    return !node || has_state(node->states, State::Disabled);
}

}  // namespace

Menu menu(MenuProps props) {
    auto prepare = [](Element panel) { navigate_items(panel, Role::MenuItem); };
    auto focus_on_open = [](WindowInput& input, Element panel, OpenedBy by) {
        // If the keys opened the menu but it has no item to focus, the panel takes the focus as
        // well. From there down goes to the first item and up to the last.
        const bool by_keys = by == OpenedBy::KeyboardFirst || by == OpenedBy::KeyboardLast;
        if (by_keys && focus_edge_item(input, panel.id(), Role::MenuItem, by == OpenedBy::KeyboardLast))
            return;
        // Opened with the pointer: the panel takes the focus, so the arrows start from it.
        input.focus().focus(panel.id(), FocusOrigin::Pointer);
    };
    return Menu(make_panel_popup(std::move(props), Role::Menu, "menu", prepare, focus_on_open));
}

Element menu_item(std::function<void()> on_select) {
    Element item = box().role(Role::MenuItem).focusable(true, -1);
    const ElementId id = item.id();
    item.on<PressEvent>([id, on_select](const PressEvent&) {
        if (is_disabled(id))
            return;
        // Keep the popup before running the action: an action may rebuild what holds the item.
        const auto popup = popup_around(id);
        if (on_select)
            on_select();
        if (popup)
            popup->dismiss();
    });
    // Hover and arrow keys share the one focus, so the arrows go on from the item under the
    // pointer.
    item.on<HoverEvent>([id](const HoverEvent& event) {
        if (!event.entered || event.moved || is_disabled(id))
            return;
        if (WindowInput* input = WindowInput::of_element(id))
            input->focus().focus(id, FocusOrigin::Pointer);
    });
    return item;
}

// Without shrink(0) a panel short of room could squeeze the one-pixel line away.
Element menu_separator() {
    return box(style().height(1).margin_y(SEPARATOR_MARGIN_PX).shrink(0).background(token("border")))
        .test_id("menu-separator");
}

}  // namespace framework::ui
