/*
 * Keeps a window's key bindings and its stack of modal key scopes, and decides which of them gets
 * a chord. Scopes form a tree through parent links, and the reactive context carries the current
 * one down to the code that registers a binding. A press enters at dispatch(), which drops dead
 * entries, looks at the last opened modal scope, then runs matching bindings by falling serial.
 * Actions can change the lists while they run, so whatever is needed after a call is copied or
 * held first. provide_on() has to come before bindings are registered, since registration stops
 * without a context.
 */
#include "framework/ui/keys/key_bindings.h"

#include "framework/core/fatal.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/context.h"

#include <algorithm>
#include <utility>

namespace framework::ui {

namespace detail {

// One scope in the tree. The root has no parent and a default owner; open_modal() fills in the
// rest for a modal scope. The links to parent and window are weak, so a scope keeps neither alive.
struct KeyScopeNode {
    std::weak_ptr<KeyScopeNode> parent;
    std::weak_ptr<WindowKeys> window;
    bool is_modal = false;
    bool is_open = true;
    ModalKeyScopeOptions options;
    reactive::Owner owner;
    ElementId focus_before;
    std::uint64_t trap = 0;  // the focus scope opened for its focus root, if any
};

}  // namespace detail

namespace {

// What on_key finds around a component.
struct KeyScopeContext {
    std::shared_ptr<WindowKeys> window;
    std::shared_ptr<detail::KeyScopeNode> scope;
};

// Walks up the parent links. A scope counts as inside itself, and the walk ends with false at the
// root or at a parent that has expired.
bool is_inside(const detail::KeyScopeNode* scope, const detail::KeyScopeNode* within) {
    for (const detail::KeyScopeNode* at = scope; at; at = at->parent.lock().get())
        if (at == within)
            return true;
    return false;
}

// Only a bare Escape counts: "shift+escape" is looked up among the bindings like other chords.
bool is_escape(const Chord& chord) {
    return chord.key == "escape" && !chord.modifiers.any();
}

}  // namespace

std::string cannot_bind_message(std::string_view key, std::string_view reason) {
    return "on_key: " + std::string(key) + " cannot be bound: " + std::string(reason);
}

bool ModalKeyScope::is_open() const {
    return m_node && m_node->is_open;
}

// May be called repeatedly: a default handle, a closed scope or a window that is gone makes it do
// nothing.
void ModalKeyScope::close() const {
    if (!m_node || !m_node->is_open)
        return;
    if (auto window = m_node->window.lock())
        window->close_modal(m_node.get());
}

WindowKeys::WindowKeys() : m_root(std::make_shared<detail::KeyScopeNode>()) {}
WindowKeys::~WindowKeys() = default;

void WindowKeys::provide_on(const reactive::Owner& owner) {
    // Set here and not in the constructor, where weak_from_this() is still empty because no
    // shared_ptr owns the object yet.
    m_root->window = weak_from_this();
    reactive::with_owner(owner, [&] { reactive::provide_context(KeyScopeContext{shared_from_this(), m_root}); });
}

void WindowKeys::set_focus_hooks(std::function<ElementId()> focused, std::function<void(ElementId)> restore) {
    m_focused = std::move(focused);
    m_restore_focus = std::move(restore);
}

void WindowKeys::set_trap_hooks(std::function<std::uint64_t(ElementId, bool)> open_trap,
                                std::function<void(std::uint64_t)> close_trap) {
    m_open_trap = std::move(open_trap);
    m_close_trap = std::move(close_trap);
}

void WindowKeys::add_binding(Chord chord, std::function<KeyOutcome()> action, reactive::Owner owner,
                             std::shared_ptr<detail::KeyScopeNode> scope) {
    // Serials start at 1, which leaves 0 free to mean "no upper limit" in find_binding().
    const std::uint64_t serial = ++m_serial;
    m_bindings.push_back({serial, std::move(chord), std::move(action), owner, std::move(scope)});
    std::weak_ptr<WindowKeys> weak = weak_from_this();
    reactive::with_owner(owner, [&] {
        // Removal goes by serial because positions in the vector shift as bindings come and go.
        // The weak pointer lets the owner outlive the registry.
        reactive::on_cleanup([weak, serial] {
            if (auto self = weak.lock())
                std::erase_if(self->m_bindings, [serial](const Binding& b) { return b.serial == serial; });
        });
    });
}

std::shared_ptr<detail::KeyScopeNode> WindowKeys::open_modal(std::shared_ptr<detail::KeyScopeNode> parent,
                                                             ModalKeyScopeOptions options, reactive::Owner owner) {
    auto node = std::make_shared<detail::KeyScopeNode>();
    node->parent = parent;
    node->window = weak_from_this();
    node->is_modal = true;
    node->options = std::move(options);
    node->owner = owner;
    if (m_focused)
        node->focus_before = m_focused();
    // After the focus before is read: a covering trap drops a focus it covers.
    if (node->options.focus_root.is_valid() && m_open_trap)
        node->trap = m_open_trap(node->options.focus_root, node->options.covers);
    // Appended last, which makes it the innermost scope: dispatch() reads the back of this list.
    m_modals.push_back(node);
    std::weak_ptr<WindowKeys> weak = weak_from_this();
    std::weak_ptr<detail::KeyScopeNode> weak_node = node;
    reactive::with_owner(owner, [&] {
        reactive::on_cleanup([weak, weak_node] {
            auto self = weak.lock();
            auto n = weak_node.lock();
            if (self && n)
                self->close_modal(n.get());
        });
    });
    return node;
}

void WindowKeys::close_modal(detail::KeyScopeNode* node) {
    if (!node->is_open)
        return;
    // Cleared before the hooks run, so a second close, from a hook or from the owner's cleanup,
    // returns at once and restores no focus twice.
    node->is_open = false;
    // Kept to the end: the list may have held the node's last reference (its owner is gone).
    std::shared_ptr<detail::KeyScopeNode> kept;
    for (const auto& open : m_modals)
        if (open.get() == node)
            kept = open;
    std::erase_if(m_modals, [node](const auto& open) { return open.get() == node; });
    // The trap goes first: what it covered may take the focus back.
    if (node->trap != 0 && m_close_trap)
        m_close_trap(std::exchange(node->trap, 0));
    if (node->options.restores_focus && m_restore_focus)
        m_restore_focus(node->focus_before);
}

void WindowKeys::prune() {
    std::erase_if(m_bindings, [](const Binding& b) { return !b.owner.is_alive(); });
    // Collected first, because close_modal() erases from m_modals and would break a loop over it.
    // The shared pointers also keep each node alive through its closing.
    std::vector<std::shared_ptr<detail::KeyScopeNode>> dead;
    for (const auto& modal : m_modals)
        if (!modal->owner.is_alive())
            dead.push_back(modal);
    for (const auto& node : dead)
        close_modal(node.get());
}

// With live matches of serials 2, 5 and 9, a limit of 0 gives 9, a limit of 9 gives 5 and a limit
// of 2 gives null. The result points into m_bindings and is valid only until that vector changes.
const WindowKeys::Binding* WindowKeys::find_binding(const Chord& chord, const detail::KeyScopeNode* within,
                                                    std::uint64_t before) const {
    const Binding* best = nullptr;
    for (const Binding& binding : m_bindings) {
        if (binding.chord != chord || !binding.owner.is_alive())
            continue;
        if (before != 0 && binding.serial >= before)
            continue;
        if (within && !is_inside(binding.scope.get(), within))
            continue;
        if (!best || binding.serial > best->serial)
            best = &binding;
    }
    return best;
}

// An empty action or a dead owner counts as Handled, so the key stops there. Otherwise the action
// runs under its owner and inside one batch, which groups its reactive writes.
KeyOutcome WindowKeys::run(const reactive::Owner& owner, const std::function<KeyOutcome()>& action) {
    if (!action || !owner.is_alive())
        return KeyOutcome::Handled;
    // A copy: the action may remove its own binding (a dialog closing on Escape disposes its owner).
    const std::function<KeyOutcome()> copy = action;
    KeyOutcome outcome = KeyOutcome::Handled;
    reactive::with_owner(owner, [&] { reactive::batch([&] { outcome = copy(); }); });
    return outcome;
}

bool WindowKeys::run_bindings(const Chord& chord, const detail::KeyScopeNode* within) {
    std::uint64_t before = 0;
    // Found again after each run: an action may add or remove bindings.
    while (const Binding* binding = find_binding(chord, within, before)) {
        // Copied out before the run, since the action may change m_bindings and leave the pointer
        // dangling. The limit falls with each round, so the loop ends, and a binding added
        // meanwhile has a higher serial and misses this press.
        before = binding->serial;
        const reactive::Owner owner = binding->owner;
        const std::function<KeyOutcome()> action = binding->action;
        if (run(owner, action) == KeyOutcome::Handled)
            return true;
    }
    return false;
}

bool WindowKeys::dispatch(const Chord& chord, bool editing_text) {
    // Held for the whole dispatch: an action may close its modal scope (the scope's last other holders
    // go with its owner) or the window whose input holds this registry.
    const std::shared_ptr<WindowKeys> self = shared_from_this();
    // Comes before the modal scope is picked, so one whose owner has died cannot hold keys back.
    prune();
    const std::shared_ptr<detail::KeyScopeNode> modal = m_modals.empty() ? nullptr : m_modals.back();
    // Tested before the text editing rule: Escape is itself a plain key and would otherwise never
    // reach a pop-up while an editor has the focus.
    if (modal && is_escape(chord)) {
        const std::function<void()> escape = modal->options.on_escape;
        run(modal->owner, [escape] {
            if (escape)
                escape();
            return KeyOutcome::Handled;
        });
        return true;
    }
    // While editing, "w" and "shift+w" return false here, but "mod+w" goes on to the bindings.
    if (editing_text && chord.is_plain())
        return false;
    if (modal) {
        // Read first: the scope was modal when the key came, so it holds the key back even when the
        // binding that passed it closed the scope.
        const bool passes_other_keys = modal->options.passes_other_keys;
        if (run_bindings(chord, modal.get()))
            return true;
        // Reports the key as taken although no binding handled it; this is what makes the scope
        // modal.
        if (!passes_other_keys)
            return true;
    }
    return run_bindings(chord, nullptr);
}

bool WindowKeys::has_open_modal() const {
    // Tests the owner because a dead scope can stay listed until the next prune().
    return std::any_of(m_modals.begin(), m_modals.end(), [](const auto& m) { return m->owner.is_alive(); });
}

std::size_t WindowKeys::binding_count() const {
    return std::size_t(
        std::count_if(m_bindings.begin(), m_bindings.end(), [](const Binding& b) { return b.owner.is_alive(); }));
}

// Always reports Handled, so even an empty action takes the key from earlier bindings of the
// chord.
void on_key(std::string_view key, std::function<void()> action) {
    on_key_or_pass(key, [action = std::move(action)] {
        if (action)
            action();
        return KeyOutcome::Handled;
    });
}

// The checks run in order, and each relies on core::fatal() not returning: the chord and the
// context are dereferenced right after.
void on_key_or_pass(std::string_view key, std::function<KeyOutcome()> action) {
    auto chord = parse_chord(key);
    if (!chord)
        core::fatal(cannot_bind_message(key, chord.error()).c_str());
    if (auto reason = reserved_reason(*chord))
        core::fatal(cannot_bind_message(key, *reason).c_str());
    auto context = reactive::use_context<KeyScopeContext>();
    if (!context)
        core::fatal(cannot_bind_message(key, "no window around the component").c_str());
    context->window->add_binding(std::move(*chord), std::move(action), reactive::current_owner(), context->scope);
}

ModalKeyScope open_modal_key_scope(ModalKeyScopeOptions options) {
    auto context = reactive::use_context<KeyScopeContext>();
    if (!context)
        core::fatal("open_modal_key_scope: no window around the component");
    const reactive::Owner owner = reactive::current_owner();
    auto node = context->window->open_modal(context->scope, std::move(options), owner);
    // Replaces the context only after the node took the old scope as its parent, so a modal scope
    // opened further down links to this one and is_inside() can climb through both.
    reactive::provide_context(KeyScopeContext{context->window, node});
    return ModalKeyScope(node);
}

bool platform_takes_keyboard_shortcuts() {
    return true;
}

}  // namespace framework::ui
