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

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/overlay/popup.h"

namespace framework::ui {

// How the pop-up came to open, which decides where the focus goes in it.
enum class OpenedBy : std::uint8_t { program, pointer, keyboard_first, keyboard_last };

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
    void set_open(bool open, OpenedBy by = OpenedBy::program);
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
    OpenedBy m_opened_by = OpenedBy::program;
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

}  // namespace framework::ui
