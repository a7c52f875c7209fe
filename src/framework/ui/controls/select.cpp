/*
 * Builds a list of options at each opening and reports the chosen value. PopupTrigger carries the
 * open state, while select() supplies the callbacks that fill the panel and pick the first focus.
 * The props sit in one shared object held by the fill callback. The choice itself is not stored
 * here: on_change tells the caller, and the next opening reads the value again.
 */
#include "framework/ui/controls/select.h"

#include "framework/reactive/owner.h"
#include "framework/ui/controls/component_slots.h"
#include "framework/ui/controls/list_navigation.h"
#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"

namespace framework::ui {

namespace {

Element option(const SelectItem& item, const SelectProps& props, bool is_current) {
    Element element = box(props.item_style).role(Role::Option).focusable(true, -1).selected(is_current);
    element.test_id("select-option-" + item.value);
    element.child(props.item_view ? props.item_view(item) : text(item.label));
    const ElementId id = element.id();
    const std::string value = item.value;
    auto current = props.value;
    auto on_change = props.on_change;
    element.on<PressEvent>([id, value, current, on_change](const PressEvent&) {
        // Found before on_change runs, since the caller's code may remove this element and the
        // pop-up could then no longer be looked up from its id.
        const auto popup = popup_around(id);
        // With no value function there is nothing to compare with, so a choice is reported each
        // time. With one, choosing "en" while "en" is current only closes the list.
        const bool changes = !current || current() != value;
        if (changes && on_change)
            on_change(value);
        if (popup)
            popup->dismiss();
    });
    element.on<HoverEvent>([id](const HoverEvent& event) {
        if (!event.entered || event.moved)
            return;
        if (WindowInput* input = WindowInput::of_element(id))
            input->focus().focus(id, FocusOrigin::Pointer);
    });
    return element;
}

}  // namespace

Element Select::element() const {
    return m_state->element();
}

Select& Select::trigger(Element trigger) {
    set_slot(m_state->element(), TRIGGER_SLOT, trigger);
    return *this;
}

void Select::open() {
    m_state->set_open(true);
}
void Select::close() {
    m_state->set_open(false);
}
bool Select::is_open() const {
    return m_state->is_open();
}

// The props move into shared ownership because the fill callback needs them long after this call
// returns.
Select select(SelectProps props) {
    auto shared = std::make_shared<SelectProps>(std::move(props));
    PopupTriggerSetup setup;
    setup.popup.placement = {PopupSide::Bottom, PopupAlign::Start, shared->offset, shared->margin, true};
    setup.popup.role = Role::ListBox;
    setup.popup.test_id = "select";
    setup.test_id = "select-component";
    setup.fill = [shared](Element panel) {
        navigate_items(panel, Role::Option);
        // Built at each opening, so the current value and the items are read fresh.
        const std::string current = shared->value ? reactive::untrack(shared->value) : std::string();
        Element list = box(shared->popup_style).test_id("select-list");
        for (const SelectItem& item : shared->items)
            list.child(option(item, *shared, item.value == current));
        panel.child(list);
    };
    // Tries the selected option first, then an option at the edge, then the panel, going on
    // whenever focus() refuses. With nothing selected, ArrowUp on the trigger (KeyboardLast) lands
    // on the last option and other ways of opening on the first.
    setup.focus_on_open = [](WindowInput& input, Element panel, OpenedBy by) {
        const auto& store = ElementStore::current();
        const auto items = navigable_items(panel.id(), Role::Option);
        for (ElementId item : items)
            if (has_state(store.node(item).states, State::Selected))
                if (input.focus().focus(item, FocusOrigin::Keyboard))
                    return;
        if (!items.empty() && focus_edge_item(input, panel.id(), Role::Option, by == OpenedBy::KeyboardLast))
            return;
        input.focus().focus(panel.id(), FocusOrigin::Pointer);
    };
    return Select(PopupTrigger::create(std::move(setup)));
}

// The first match wins when two items share a value.
std::string select_label(const std::vector<SelectItem>& items, const std::string& value) {
    for (const SelectItem& item : items)
        if (item.value == value)
            return item.label;
    return {};
}

}  // namespace framework::ui
