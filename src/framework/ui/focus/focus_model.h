#pragma once
// FocusModel: keyboard focus in one window. At most one element has the focus; it carries the Focus
// state bit, and FocusVisible too when the focus came from the keyboard (Tab, or a request made while
// the user was last using the keyboard), never from a pointer press or hover; its ancestors carry
// FocusWithin. Tab order: focusable elements with a positive tab index first (ascending), then those
// with index 0 in tree order; negative indexes, disabled and hidden elements are skipped. An element
// disposed while focused loses the focus silently. Focus hooks let an element that owns a real widget
// (the text editor) take and give back the widget's own focus.
// Focus scopes: a part of the window that holds the focus while it is open (a dialog, a sheet, a menu,
// a view over the whole page). Tab walks only the innermost open scope. A scope that covers the page
// also makes what it covers inert, since nobody can see it: the focus there is dropped when the scope
// opens (and may be given back when it closes), no element it covers takes the focus, and the
// accessibility tree leaves them out. What a scope covers is what is painted before it: the elements
// before it (in paint order) at each level up to the window's root; what is painted after it (a toast,
// a pop-up of the overlay layer) is above it, and stays.
// Engine thread only; one per window.

#include "framework/ui/element/disposal_watch.h"
#include "framework/ui/element/element_id.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace framework::ui {

enum class FocusOrigin : std::uint8_t { Pointer, Keyboard, Program };

struct FocusHooks {
    // Called after the element gained (true) or lost (false) the focus.
    std::function<void(bool gained)> changed;
    // The element edits text: plain keys go to it, never to bindings.
    bool edits_text = false;
};

struct FocusScopeOptions {
    // It covers the page (a dialog, a sheet, a view over the page), rather than standing beside what
    // opened it (a menu, which only keeps Tab inside).
    bool covers = true;
    // When it closes with the focus gone or inside it, the focus goes back to what had it when it opened.
    bool restores_focus = false;
};

using FocusScopeId = std::uint64_t;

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
    // Tab and Shift+Tab: the next or previous element in tab order within `within` (the innermost
    // open scope, else the window, when invalid), wrapping around. False when there is nothing to focus.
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

    // Opens a scope around root (it may not be in the window yet) on top of those open; a covering one
    // drops a focus outside root. Closing one that is closed already does nothing.
    FocusScopeId open_scope(ElementId root, FocusScopeOptions options = {});
    void close_scope(FocusScopeId scope);
    // The root of the innermost open scope (invalid when none).
    ElementId scope_root() const;
    // Whether the innermost open covering scope covers element (false for the scope's root, what lies
    // inside it, its ancestors and what is painted above it).
    bool is_covered(ElementId element) const;

private:
    struct Scope {
        FocusScopeId id = 0;
        ElementId root;
        FocusScopeOptions options;
        ElementId focus_before;
    };

    void set_bits(ElementId element, bool on, bool visible);
    // The innermost open scope that covers, if any; scopes whose root is gone count as closed.
    const Scope* covering_scope() const;
    bool can_take_focus(ElementId element) const;
    void tell_hook(ElementId element, bool focused) const;

    ElementId m_root;
    ElementId m_focused;
    bool m_visible = false;
    bool m_keyboard_last = false;
    std::shared_ptr<std::unordered_map<ElementId, FocusHooks>> m_hooks;
    std::vector<Scope> m_scopes;  // in opening order
    FocusScopeId m_next_scope = 1;
    DisposalWatch m_watch;
};

}  // namespace framework::ui
