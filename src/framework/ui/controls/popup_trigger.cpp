/*
 * Keeps a trigger element, a boolean open signal and a pop-up in step. Presses, keys and
 * dismissals write the signal through set_open(); the effect made in create() reads it and calls
 * apply(), which opens or closes the pop-up, so a caller's own write to the signal takes the same
 * path. At each opening the panel is filled by the setup's fill callback, which for panels made by
 * make_panel_popup_from() hands over to PanelBody.
 */
#include "framework/ui/controls/popup_trigger.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/controls/component_slots.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"

namespace framework::ui {

PopupTrigger::PopupTrigger(PopupTriggerSetup setup) : m_setup(std::move(setup)) {}

std::shared_ptr<PopupTrigger> PopupTrigger::create(PopupTriggerSetup setup) {
    auto self = std::shared_ptr<PopupTrigger>(new PopupTrigger(std::move(setup)));
    auto& store = ElementStore::current();
    // The component element only holds the trigger, at the trigger's own size.
    self->m_element = box(style().align_items(layout::Align::FlexStart)).test_id(self->m_setup.test_id);
    const std::weak_ptr<PopupTrigger> weak = self;
    // The signal made here, the effect and the cleanup belong to the component element's owner, so
    // they end with that element.
    reactive::with_owner(store.node(self->m_element.id()).owner, [&] {
        // The component element keeps its state alive.
        reactive::on_cleanup([keep = self] {});
        self->m_open = self->m_setup.open ? *self->m_setup.open : reactive::create_signal(false);
        PopupOptions options = self->m_setup.popup;
        options.on_dismiss = [weak] {
            if (auto alive = weak.lock())
                alive->set_open(false);
        };
        self->m_popup = Popup::create(std::move(options));
        self->m_trigger_part = store.add_part(self->m_element.id());
        define_slot(self->m_element, std::string(TRIGGER_SLOT), [weak](Element child) {
            if (auto alive = weak.lock())
                alive->wire_trigger(child);
        });
        reactive::create_effect([weak] {
            auto alive = weak.lock();
            if (!alive)
                return;
            const bool open = alive->m_open.get();
            // Untracked, so that signals read while the panel is filled or focused do not become
            // dependencies of this effect and run it again.
            reactive::untrack([&] { alive->apply(open); });
        });
    });
    return self;
}

Element PopupTrigger::trigger() const {
    return slot_child(m_element, TRIGGER_SLOT);
}

// Returning on an equal value is what reports each change just once: dismissing a pop-up that is
// already closed does nothing. The opener is stored before the signal is set, because setting it
// can run the effect that opens the pop-up. A caller that writes its own signal directly does not
// pass here, so on_open_change stays silent for it.
void PopupTrigger::set_open(bool open, OpenedBy by) {
    if (!m_open.is_alive() || m_open.get_untracked() == open)
        return;
    m_opened_by = by;
    m_open.set(open);
    if (m_setup.on_open_change)
        m_setup.on_open_change(open);
}

// Runs for the element put into the trigger slot: makes it the component's part and the pop-up's
// anchor, and adds the handlers that open and close.
void PopupTrigger::wire_trigger(Element child) {
    auto& store = ElementStore::current();
    if (!store.contains(child.id()) || !store.contains(m_element.id()))
        return;
    store.set_part(m_element.id(), m_trigger_part, {child.id()});
    ElementNode& node = store.node(child.id());
    if (!node.is_focusable)
        child.focusable(true);
    node.accessibility.has_popup = true;
    node.accessibility.expanded = m_open.get_untracked();
    m_popup->set_anchor(child.id());
    const std::weak_ptr<PopupTrigger> weak = weak_from_this();
    reactive::with_owner(store.node(m_element.id()).owner, [&] {
        child.on<PressEvent>([weak](const PressEvent& event) {
            if (auto alive = weak.lock())
                alive->set_open(!alive->m_open.get_untracked(),
                                event.kind == 0 ? OpenedBy::Pointer : OpenedBy::KeyboardFirst);
        });
        // ArrowDown opens with the focus meant for the first entry, ArrowUp for the last; with a
        // modifier held the key passes through untouched.
        child.on<KeyEvent>([weak](const KeyEvent& event) {
            auto alive = weak.lock();
            if (!alive || event.modifiers.any() || (event.key != "arrowdown" && event.key != "arrowup"))
                return;
            alive->set_open(true, event.key == "arrowdown" ? OpenedBy::KeyboardFirst : OpenedBy::KeyboardLast);
            event.consume();
        });
    });
}

// Brings the pop-up in line with the signal. Repeated calls do no harm: an open pop-up is left as
// it is, and a closing also allows a new retry later.
void PopupTrigger::apply(bool open) {
    auto& store = ElementStore::current();
    const Element anchor = trigger();
    if (ElementNode* node = store.find(anchor.id()))
        node->accessibility.expanded = open;
    if (!open) {
        m_retried = false;
        m_popup->close();
        return;
    }
    if (m_popup->is_open() || !anchor.is_alive())
        return;
    m_popup->set_anchor(anchor.id());
    const std::weak_ptr<PopupTrigger> weak = weak_from_this();
    const bool opened = m_popup->open(
        [this](Element panel) {
            if (m_setup.fill)
                m_setup.fill(panel);
        },
        [weak] {
            auto alive = weak.lock();
            if (!alive)
                return;
            // Taken and reset in one step, so a later opening by a plain write to the signal
            // counts as Program and does not inherit, say, Pointer from this one.
            const OpenedBy by = std::exchange(alive->m_opened_by, OpenedBy::Program);
            if (alive->m_setup.focus_on_open && alive->m_popup->input())
                alive->m_setup.focus_on_open(*alive->m_popup->input(), alive->m_popup->panel(), by);
        });
    if (!opened) {
        // Opened while the trigger is not in a window yet (an open state given as true at build): try
        // once more on the next turn, when the component is mounted.
        if (std::exchange(m_retried, true))
            return;
        tasks::call_at(tasks::clock().now(), [weak] {
            auto alive = weak.lock();
            // The state may have closed or ended before this turn, so it is checked again. If
            // apply() fails a second time, m_retried is already true and no further try is queued.
            if (alive && alive->m_open.is_alive() && alive->m_open.get_untracked() && !alive->m_popup->is_open())
                alive->apply(true);
        });
        return;
    }
    m_retried = false;
}

// The body belongs to the component, not to an opening's panel, so the entries kept in it outlive
// each panel.
PanelBody::PanelBody(const Element& component, const Style& look, std::string test_id) {
    m_body = reactive::with_owner(ElementStore::current().node(component.id()).owner,
                                  [&] { return box(look).test_id(std::move(test_id)); });
}

// Moves the body into the new panel, then runs the builder if there is one. The part for built
// entries is added once and set anew at each opening, so the list from the last opening is
// replaced, not added to.
void PanelBody::fill(Element panel) {
    auto& store = ElementStore::current();
    panel.child(m_body);
    if (!*m_build || !store.contains(m_body.id()))
        return;
    if (!*m_built_part)
        *m_built_part = store.add_part(m_body.id());
    std::vector<ElementId> built;
    for (const Element& entry : (*m_build)().elements)
        built.push_back(entry.id());
    store.set_part(m_body.id(), **m_built_part, built);
}

// Joins a trigger state and a panel body. The name also gives the body its test id: "popover"
// becomes "popover-body".
PanelPopupParts make_panel_popup_from(PopupTriggerSetup setup, const Style& popup_style, std::string name,
                                      std::function<void(Element panel)> prepare) {
    // The body is made under the component element, which exists only once the state does.
    auto body = std::make_shared<std::shared_ptr<PanelBody>>();
    setup.fill = [body, prepare = std::move(prepare)](Element panel) {
        if (prepare)
            prepare(panel);
        (*body)->fill(panel);
    };
    // The fill callback reads *body only when the pop-up opens. That cannot happen before the next
    // line sets it, since apply() returns while the slot holds no live trigger.
    auto state = PopupTrigger::create(std::move(setup));
    *body = std::make_shared<PanelBody>(state->element(), popup_style, name + "-body");
    return {state, *body};
}

// Filling the slot leads to wire_trigger(), through the callback that create() registered.
void place_trigger(PopupTrigger& state, Element trigger) {
    set_slot(state.element(), TRIGGER_SLOT, trigger);
}

}  // namespace framework::ui
