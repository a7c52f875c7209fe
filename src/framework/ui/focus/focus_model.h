#pragma once
// FocusModel: keyboard focus in one window. At most one element has the focus; it carries the Focus
// state bit, and FocusVisible too when the focus came from the keyboard (Tab, or a request made while
// the user was last using the keyboard), never from a pointer press or hover; its ancestors carry
// FocusWithin. Tab order: focusable elements with a positive tab index first (ascending), then those
// with index 0 in tree order; negative indexes, disabled and hidden elements are skipped. An element
// disposed while focused loses the focus silently. Focus hooks let an element that owns a real widget
// (the text editor) take and give back the widget's own focus.
// Engine thread only; one per window.

#include "framework/ui/element/disposal_watch.h"
#include "framework/ui/element/element_id.h"

#include <functional>
#include <unordered_map>

namespace framework::ui {

enum class FocusOrigin : std::uint8_t { Pointer, Keyboard, Program };

struct FocusHooks {
    // Called after the element gained (true) or lost (false) the focus.
    std::function<void(bool gained)> changed;
    // The element edits text: plain keys go to it, never to bindings.
    bool edits_text = false;
};

class FocusModel {
public:
    explicit FocusModel(ElementId window_root);
    ~FocusModel();
    FocusModel(const FocusModel&) = delete;
    FocusModel& operator=(const FocusModel&) = delete;

    ElementId focused() const;
    bool is_visible() const { return m_visible; }
    bool focused_edits_text() const;

    // Gives the focus to element (the nearest focusable one at or above it for a pointer press); an
    // invalid element or one that cannot take it clears the focus. Returns whether element has it now.
    bool focus(ElementId element, FocusOrigin origin);
    void blur();
    // Tab and Shift+Tab: the next or previous element in tab order within `within` (the window when
    // invalid), wrapping around. False when there is nothing to focus.
    bool move(bool backwards, ElementId within = {});
    // The focusable element at or above element (pointer presses focus it), or invalid.
    ElementId focusable_at_or_above(ElementId element) const;
    // Tab order within `within` (the window when invalid).
    std::vector<ElementId> tab_order(ElementId within = {}) const;

    // Keyboard or pointer, whichever the user used last (programmatic focus follows it).
    void note_keyboard_use() { m_keyboard_last = true; }
    void note_pointer_use() { m_keyboard_last = false; }

    // One set of hooks per element, removed when it is disposed.
    void set_hooks(ElementId element, FocusHooks hooks);

private:
    void set_bits(ElementId element, bool on, bool visible);
    bool can_take_focus(ElementId element) const;
    void tell_hook(ElementId element, bool focused) const;

    ElementId m_root;
    ElementId m_focused;
    bool m_visible = false;
    bool m_keyboard_last = false;
    std::shared_ptr<std::unordered_map<ElementId, FocusHooks>> m_hooks;
    DisposalWatch m_watch;
};

}  // namespace framework::ui
