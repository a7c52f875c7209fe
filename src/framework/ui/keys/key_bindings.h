#pragma once
// Key bindings of a window. A component registers a chord with on_key(); the binding joins the key
// scope found around the component (the window's, or an open pop-up's), runs under the owner that
// registered it, and is removed with that owner. Bindings are window-scoped: never system-wide hotkeys.
// How a key press is decided, in order (the input layer does steps 1-2, WindowKeys::dispatch the rest):
//  1. a focused text editor consumes the keys it edits (printable keys, space, mod+a, editing chords);
//  2. the focused element and its ancestors may consume the key (a focused button takes Enter and Space);
//  3. with a modal key scope open (a dialog, menu or popover), Escape goes to the innermost one and stops;
//  4. while a text editor has the focus, plain keys (no Ctrl, Alt or system key) go no further;
//  5. the bindings of the innermost modal scope, the latest registered first; a modal scope that does
//     not pass other keys stops every other key here;
//  6. the window's bindings: the latest registered live binding of the chord runs, and the key stops.
// A binding made with on_key_or_pass may decline a press (KeyOutcome::Passed): the key then goes on to
// the binding of the same chord registered before it, within the same step.
// Engine thread only.

#include "framework/reactive/owner.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/keys/chord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ui {

// The stop of on_key for a chord that does not parse or that the system keeps:
// "on_key: " + key + " cannot be bound: " + reason.
std::string cannot_bind_message(std::string_view key, std::string_view reason);

// What a binding that may decline did with a press.
enum class KeyOutcome : std::uint8_t { Handled, Passed };

struct ModalKeyScopeOptions {
    // Escape's action (close the pop-up). Empty: Escape is taken and does nothing.
    std::function<void()> on_escape;
    // False: while the scope is open, bindings outside it do not fire (the pop-up is modal).
    bool passes_other_keys = false;
    // While open, Tab moves the focus only among this element's descendants; invalid: no trap.
    ElementId focus_root;
    // The trap covers the page (a dialog, a sheet): while it is open, what it covers takes no focus and
    // leaves the accessibility tree (see FocusModel). A pop-up beside what opened it (a menu) does not.
    bool covers = true;
    // When it closes, the focus goes back to what had it before it opened.
    bool restores_focus = true;
};

namespace detail {
struct KeyScopeNode;
}  // namespace detail

class WindowKeys;

// An open modal key scope; it closes when close() is called or the owner that opened it is disposed.
class ModalKeyScope {
public:
    ModalKeyScope() = default;
    bool is_open() const;
    void close() const;

    explicit ModalKeyScope(std::shared_ptr<detail::KeyScopeNode> node) : m_node(std::move(node)) {}

private:
    std::shared_ptr<detail::KeyScopeNode> m_node;
};

class WindowKeys : public std::enable_shared_from_this<WindowKeys> {
public:
    WindowKeys();
    ~WindowKeys();
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    // Provides this registry's root scope on owner, so on_key() under it finds this window.
    void provide_on(const reactive::Owner& owner);

    // Steps 3-6 above; true when something took the key.
    bool dispatch(const Chord& chord, bool editing_text);

    bool has_open_modal() const;
    // Live bindings, for tests.
    std::size_t binding_count() const;

    // Hooks for the focus model: what has the focus now, and giving it back when a modal scope closes;
    // a modal scope with a focus root opens a focus scope there (open_trap gives its number, and
    // close_trap closes it, before the focus is given back).
    void set_focus_hooks(std::function<ElementId()> focused, std::function<void(ElementId)> restore);
    void set_trap_hooks(std::function<std::uint64_t(ElementId root, bool covers)> open_trap,
                        std::function<void(std::uint64_t)> close_trap);

    // For on_key and open_modal_key_scope.
    void add_binding(Chord chord, std::function<KeyOutcome()> action, reactive::Owner owner,
                     std::shared_ptr<detail::KeyScopeNode> scope);
    std::shared_ptr<detail::KeyScopeNode> open_modal(std::shared_ptr<detail::KeyScopeNode> parent,
                                                     ModalKeyScopeOptions options, reactive::Owner owner);
    void close_modal(detail::KeyScopeNode* node);

private:
    struct Binding {
        std::uint64_t serial;
        Chord chord;
        std::function<KeyOutcome()> action;
        reactive::Owner owner;
        std::shared_ptr<detail::KeyScopeNode> scope;
    };

    void prune();
    // The latest live binding of chord whose scope lies inside `within` (any scope when null) registered
    // before `before` (a serial; any when 0).
    const Binding* find_binding(const Chord& chord, const detail::KeyScopeNode* within, std::uint64_t before = 0) const;
    // Runs the chord's bindings inside `within` from the latest on until one handles it; false when none did.
    bool run_bindings(const Chord& chord, const detail::KeyScopeNode* within);
    static KeyOutcome run(const reactive::Owner& owner, const std::function<KeyOutcome()>& action);

    std::shared_ptr<detail::KeyScopeNode> m_root;
    std::vector<Binding> m_bindings;
    std::vector<std::shared_ptr<detail::KeyScopeNode>> m_modals;  // in opening order
    std::uint64_t m_serial = 0;
    std::function<ElementId()> m_focused;
    std::function<void(ElementId)> m_restore_focus;
    std::function<std::uint64_t(ElementId, bool)> m_open_trap;
    std::function<void(std::uint64_t)> m_close_trap;
};

// Registers chord under the current owner in the key scope found around it; stops with
// cannot_bind_message() when the chord does not parse, the system keeps it, or no window is around.
void on_key(std::string_view chord, std::function<void()> action);
// The same for a binding that may decline a press and let an earlier binding of the chord have it.
void on_key_or_pass(std::string_view chord, std::function<KeyOutcome()> action);

// Opens a modal key scope in the scope found around the current owner and provides it there, so the
// bindings registered under that owner afterwards belong to it. The overlay layer opens one for each
// dialog, menu, popover and sheet.
ModalKeyScope open_modal_key_scope(ModalKeyScopeOptions options = {});

// Whether this platform takes keyboard shortcuts at all (the desktop does).
bool platform_takes_keyboard_shortcuts();

}  // namespace framework::ui
