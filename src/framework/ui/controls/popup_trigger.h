#pragma once
// PopupTrigger: what menus, popovers and selects share: a component element that holds a "trigger"
// slot, an open state, and a pop-up placed against the trigger. A press on the trigger (or Enter,
// Space, ArrowDown and ArrowUp while it has the focus) opens the pop-up; the pop-up's own dismissals
// (Escape, a press outside, a chosen item) close it. Each change the component makes to the open state
// is reported once to on_open_change; a state given by the caller is read and written (two-way): the
// pop-up shows while it holds, whoever set it.
// The trigger is made focusable when it is not, marked as having a pop-up, and its expanded flag
// follows the state.
// Engine thread only; the state lives as long as the component element.

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/overlay/popup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace framework::ui {

// How the pop-up came to open, which decides where the focus goes in it.
enum class OpenedBy : std::uint8_t { Program, Pointer, KeyboardFirst, KeyboardLast };

struct PopupTriggerSetup {
    PopupOptions popup;
    // The open state, read and written; made (closed) when absent.
    std::optional<reactive::Signal<bool>> open;
    std::function<void(bool)> on_open_change;
    // Fills the panel at each opening.
    std::function<void(Element panel)> fill;
    // Moves the focus into the panel once it is first shown (placed and painted, so tab order sees it).
    std::function<void(WindowInput& input, Element panel, OpenedBy by)> focus_on_open;
    std::string test_id;
};

class PopupTrigger : public std::enable_shared_from_this<PopupTrigger> {
public:
    // Made under the current owner; kept alive by its component element.
    static std::shared_ptr<PopupTrigger> create(PopupTriggerSetup setup);

    Element element() const { return m_element; }
    Element trigger() const;
    // A tracked read of the open state.
    bool is_open() const { return m_open.get(); }
    // Opens or closes, reporting the change; `by` says who opened it.
    void set_open(bool open, OpenedBy by = OpenedBy::Program);
    Popup& popup() { return *m_popup; }

private:
    explicit PopupTrigger(PopupTriggerSetup setup);
    void wire_trigger(Element trigger);
    void apply(bool open);

    PopupTriggerSetup m_setup;
    Element m_element;
    std::size_t m_trigger_part = 0;
    reactive::Signal<bool> m_open;
    std::shared_ptr<Popup> m_popup;
    OpenedBy m_opened_by = OpenedBy::Program;
    bool m_retried = false;  // one more try after a failed opening
};

}  // namespace framework::ui

namespace framework::ui {

// The body of a menu's or a popover's panel: it carries the panel's look and holds the entries, so the
// look's padding and gap apply between them. Entries given once are kept across openings (and moved
// into each opening's panel); entries built at each opening go after them and are dropped with it.
class PanelBody {
public:
    // Made under the component element's owner.
    PanelBody(const Element& component, const Style& look, std::string test_id);

    Element element() const { return m_body; }
    void append(const Child& entry) { m_body.child(entry); }
    void set_builder(Builder build) { *m_build = std::move(build); }
    // Fills an opening's panel: the body, and the entries built for this opening.
    void fill(Element panel);

private:
    Element m_body;
    std::shared_ptr<Builder> m_build = std::make_shared<Builder>();
    std::shared_ptr<std::optional<std::size_t>> m_built_part = std::make_shared<std::optional<std::size_t>>();
};

// What a menu and a popover are given: where the panel goes against the trigger, the panel's looks,
// which dismissals close it, and the open state. Only the default gap to the trigger differs.
template <float DefaultOffset>
struct PanelPopupProps {
    float offset = DefaultOffset;  // px between the trigger and the panel
    float margin = 8;              // px kept from the window's edges
    PopupSide side = PopupSide::Bottom;
    PopupAlign align = PopupAlign::Center;
    Style popup_style;     // the panel: its look and the layout of its entries
    Style starting_style;  // where the panel's opening transition starts
    Style ending_style;    // where its closing transition ends
    bool closes_on_escape = true;
    bool closes_on_outside_press = true;
    // The open state, read and written; the control keeps its own when absent.
    std::optional<reactive::Signal<bool>> open;
    std::function<void(bool)> on_open_change;
};

// A menu's or a popover's trigger state and panel body, made together.
struct PanelPopupParts {
    std::shared_ptr<PopupTrigger> state;
    std::shared_ptr<PanelBody> body;
};

// Makes the parts: the pop-up placed as the props say, with the given role and test ids; at each opening
// `prepare` (when given) sees the panel before the body goes in. The look goes on the body (see
// PanelBody); the panel around it carries the transitions.
template <float DefaultOffset>
PanelPopupParts make_panel_popup(PanelPopupProps<DefaultOffset> props, Role role, std::string name,
                                 std::function<void(Element panel)> prepare,
                                 std::function<void(WindowInput& input, Element panel, OpenedBy by)> focus_on_open);

PanelPopupParts make_panel_popup_from(PopupTriggerSetup setup, const Style& popup_style, std::string name,
                                      std::function<void(Element panel)> prepare);

// Places the trigger in the component's "trigger" slot, replacing (and disposing) the previous one.
void place_trigger(PopupTrigger& state, Element trigger);

// The calls a menu and a popover share; Derived is the control, returned for chaining.
template <class Derived>
class PanelPopup {
public:
    explicit PanelPopup(PanelPopupParts parts) : m_parts(std::move(parts)) {}

    // The component element to place in the page; it shows the trigger.
    Element element() const { return m_parts.state->element(); }
    // Puts the trigger into the "trigger" slot, replacing (and disposing) the previous one.
    Derived& trigger(Element trigger) {
        place_trigger(*m_parts.state, std::move(trigger));
        return self();
    }
    // Content kept across openings (its reactive sections stay live).
    Derived& child(const Child& entry) {
        m_parts.body->append(entry);
        return self();
    }
    // Content built at each opening (after the children), dropped after closing.
    Derived& content(Builder build) {
        m_parts.body->set_builder(std::move(build));
        return self();
    }

    void open() { m_parts.state->set_open(true); }
    void close() { m_parts.state->set_open(false); }
    // A tracked read.
    bool is_open() const { return m_parts.state->is_open(); }

private:
    Derived& self() { return static_cast<Derived&>(*this); }

    PanelPopupParts m_parts;
};

template <float DefaultOffset>
PanelPopupParts make_panel_popup(PanelPopupProps<DefaultOffset> props, Role role, std::string name,
                                 std::function<void(Element panel)> prepare,
                                 std::function<void(WindowInput& input, Element panel, OpenedBy by)> focus_on_open) {
    PopupTriggerSetup setup;
    setup.popup.placement = {props.side, props.align, props.offset, props.margin, true};
    setup.popup.starting_style = std::move(props.starting_style);
    setup.popup.ending_style = std::move(props.ending_style);
    setup.popup.closes_on_escape = props.closes_on_escape;
    setup.popup.closes_on_outside_press = props.closes_on_outside_press;
    setup.popup.role = role;
    setup.popup.test_id = name;
    setup.open = props.open;
    setup.on_open_change = std::move(props.on_open_change);
    setup.test_id = name + "-component";
    setup.focus_on_open = std::move(focus_on_open);
    return make_panel_popup_from(std::move(setup), props.popup_style, std::move(name), std::move(prepare));
}

}  // namespace framework::ui
