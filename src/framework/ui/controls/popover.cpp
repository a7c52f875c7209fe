#include "framework/ui/controls/popover.h"

#include "framework/reactive/owner.h"
#include "framework/ui/controls/component_slots.h"
#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"

namespace framework::ui {

Popover::Popover(std::shared_ptr<PopupTrigger> state, std::shared_ptr<PanelBody> body)
    : m_state(std::move(state)), m_body(std::move(body)) {}

Element Popover::element() const { return m_state->element(); }

Popover& Popover::trigger(Element trigger) {
    set_slot(m_state->element(), TRIGGER_SLOT, trigger);
    return *this;
}

Popover& Popover::child(const Child& content) {
    m_body->append(content);
    return *this;
}

Popover& Popover::content(Builder build) {
    m_body->set_builder(std::move(build));
    return *this;
}

void Popover::open() { m_state->set_open(true); }
void Popover::close() { m_state->set_open(false); }
bool Popover::is_open() const { return m_state->is_open(); }

Popover popover(PopoverProps props) {
    auto body = std::make_shared<std::shared_ptr<PanelBody>>();
    PopupTriggerSetup setup;
    setup.popup.placement = {props.side, props.align, props.offset, props.margin, true};
    setup.popup.starting_style = std::move(props.starting_style);
    setup.popup.ending_style = std::move(props.ending_style);
    setup.popup.closes_on_escape = props.closes_on_escape;
    setup.popup.closes_on_outside_press = props.closes_on_outside_press;
    setup.popup.role = Role::Dialog;
    setup.popup.test_id = "popover";
    setup.open = props.open;
    setup.on_open_change = std::move(props.on_open_change);
    setup.test_id = "popover-component";
    setup.fill = [body](Element panel) { (*body)->fill(panel); };
    setup.focus_on_open = [](WindowInput& input, Element panel, OpenedBy) {
        const auto order = input.focus().tab_order(panel.id());
        if (!order.empty() && input.focus().focus(order.front(), FocusOrigin::program))
            return;
        input.focus().focus(panel.id(), FocusOrigin::pointer);
    };
    auto state = PopupTrigger::create(std::move(setup));
    *body = std::make_shared<PanelBody>(state->element(), props.popup_style, "popover-body");
    return Popover(state, *body);
}

}  // namespace framework::ui
