#pragma once
// Popup: one pop-up panel in a window's overlay layer, placed against an anchor element (a menu's
// trigger) at the end of every frame, so it follows the anchor when the page scrolls or the window
// resizes. Menus, popovers, selects and tooltips are built on it; their components own the open state
// and ask the popup to open and close.
//
// A modal popup (the default) behaves as a pop-up over the page: a transparent catcher under the panel
// takes every press outside it, so the press never reaches the page, and asks to dismiss; a modal key
// scope takes Escape first (the page's own "escape" binding does not run), keeps Tab inside the panel
// and holds back the window's other bindings; when it closes, the focus goes back to what had it. A
// plain popup (a tooltip) takes no input at all.
//
// The panel's look is the component's panel style over a short default fade; the starting style applies
// until the panel is first placed (where the opening transition starts), the ending style while it closes
// (where the closing transition ends). With reduced motion, or nothing to animate, both are instant.
//
// States and moves (performed by):
//   closed   nothing in the layer
//   open     catcher, panel and key scope in the layer; starting style until placed     open()
//   closing  the panel alone, taking no input, in its ending style                        close()
//   closed   after the panel's longest transition (at once when nothing animates)        finish_close()
// open() while closing removes the closing panel at once and opens a new one. A dismissal (Escape, an
// outside press, a chosen item, the anchor gone) only calls on_dismiss: the component then closes it.
// Engine thread only; made under the component's owner, closed and removed with it.

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task_context.h"
#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/element.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/overlay/placement.h"

#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace framework::ui {

class WindowInput;

// The fade every panel gets unless its style says otherwise: opacity and transform over 150 ms with
// the interface's glide, cubic-bezier(0.22, 1, 0.36, 1).
TransitionData default_popup_transition();

struct PopupOptions {
    PlacementOptions placement;
    Style panel_style;
    Style starting_style;
    Style ending_style;
    bool is_modal = true;
    bool closes_on_escape = true;
    bool closes_on_outside_press = true;
    Role role = Role::None;
    std::string test_id = "popup";
    // A press outside, Escape, or a chosen item asks to close.
    std::function<void()> on_dismiss;
};

class Popup : public std::enable_shared_from_this<Popup> {
public:
    enum class Phase : std::uint8_t { Starting, Shown, Ending };

    // Made under the current owner, which it is closed and removed with.
    static std::shared_ptr<Popup> create(PopupOptions options);
    ~Popup();
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;

    // The element the panel is placed against, read at each placement.
    void set_anchor(ElementId anchor) { m_anchor = anchor; }
    ElementId anchor() const { return m_anchor; }

    // Opens in the overlay layer of the anchor's window; fill() adds the panel's content, under an owner
    // that lives while this opening does. on_shown runs once, after the frame that first placed and
    // painted the panel (where focus can move into it by tab order). False (and nothing opens) when the
    // anchor is in no window.
    bool open(const std::function<void(Element panel)>& fill, std::function<void()> on_shown = {});
    // Starts closing; the focus goes back to what had it before, if it was inside the panel.
    void close();
    // Asks the component to close it (on_dismiss).
    void dismiss();

    bool is_open() const { return m_state == State::Open; }
    bool is_closing() const { return m_state == State::Closing; }
    // The panel while open or closing, else an invalid element.
    Element panel() const { return m_panel; }
    // The window input the popup opened in (none while closed).
    WindowInput* input() const;

private:
    enum class State : std::uint8_t { Closed, Open, Closing };

    explicit Popup(PopupOptions options);
    void place();
    void finish_close();
    tasks::Duration closing_time() const;
    void give_focus_back();

    PopupOptions m_options;
    ElementId m_anchor;
    State m_state = State::Closed;
    reactive::Owner m_owner;       // the popup's life
    reactive::Owner m_open_owner;  // one opening: catcher, panel, key scope, observer
    reactive::Signal<Phase> m_phase;
    reactive::Signal<QPointF> m_position;
    Element m_catcher;
    Element m_panel;
    ModalKeyScope m_scope;
    ElementId m_focus_before;
    std::optional<tasks::TimerId> m_close_timer;
    std::function<void()> m_on_shown;
    QPointer<WindowInput> m_input;
};

// The open popup whose panel holds element (an item asks its menu to close), or none.
std::shared_ptr<Popup> popup_around(ElementId element);

}  // namespace framework::ui
