#include "framework/ui/controls/menu.h"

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

constexpr float SEPARATOR_MARGIN_PX = 4.0f;

bool is_disabled(ElementId element) {
    const ElementNode* node = ElementStore::current().find(element);
    return !node || has_state(node->states, State::Disabled);
}

}  // namespace

Menu::Menu(std::shared_ptr<PopupTrigger> state, std::shared_ptr<PanelBody> body)
    : m_state(std::move(state)), m_body(std::move(body)) {}

Element Menu::element() const { return m_state->element(); }

Menu& Menu::trigger(Element trigger) {
    set_slot(m_state->element(), TRIGGER_SLOT, trigger);
    return *this;
}

Menu& Menu::child(const Child& entry) {
    m_body->append(entry);
    return *this;
}

Menu& Menu::content(Builder build) {
    m_body->set_builder(std::move(build));
    return *this;
}

void Menu::open() { m_state->set_open(true); }
void Menu::close() { m_state->set_open(false); }
bool Menu::is_open() const { return m_state->is_open(); }

Menu menu(MenuProps props) {
    auto body = std::make_shared<std::shared_ptr<PanelBody>>();
    PopupTriggerSetup setup;
    setup.popup.placement = {props.side, props.align, props.offset, props.margin, true};
    // The look goes on the body (see PanelBody); the panel around it carries the transitions.
    setup.popup.starting_style = std::move(props.starting_style);
    setup.popup.ending_style = std::move(props.ending_style);
    setup.popup.closes_on_escape = props.closes_on_escape;
    setup.popup.closes_on_outside_press = props.closes_on_outside_press;
    setup.popup.role = Role::Menu;
    setup.popup.test_id = "menu";
    setup.open = props.open;
    setup.on_open_change = std::move(props.on_open_change);
    setup.test_id = "menu-component";
    setup.fill = [body](Element panel) {
        navigate_items(panel, Role::MenuItem);
        (*body)->fill(panel);
    };
    setup.focus_on_open = [](WindowInput& input, Element panel, OpenedBy by) {
        const bool by_keys = by == OpenedBy::keyboard_first || by == OpenedBy::keyboard_last;
        if (by_keys && focus_edge_item(input, panel.id(), Role::MenuItem, by == OpenedBy::keyboard_last))
            return;
        // Opened with the pointer: the panel takes the focus, so the arrows start from it.
        input.focus().focus(panel.id(), FocusOrigin::pointer);
    };
    auto state = PopupTrigger::create(std::move(setup));
    *body = std::make_shared<PanelBody>(state->element(), props.popup_style, "menu-body");
    return Menu(state, *body);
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
    item.on<HoverEvent>([id](const HoverEvent& event) {
        if (!event.entered || event.moved || is_disabled(id))
            return;
        if (WindowInput* input = WindowInput::of_element(id))
            input->focus().focus(id, FocusOrigin::pointer);
    });
    return item;
}

Element menu_separator() {
    return box(style().height(1).margin_y(SEPARATOR_MARGIN_PX).shrink(0).background(token("border")))
        .test_id("menu-separator");
}

}  // namespace framework::ui
