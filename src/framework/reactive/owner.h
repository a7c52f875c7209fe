#pragma once
// Owner: a node of the ownership tree. Every node belongs to the owner that was current when it was
// made (an effect or memo is the owner of what its body makes, and that is disposed before its next run).
// Disposing an owner, in this order: disposes its child owners and effects (newest first), runs its
// cancellers (local tasks), runs its clean-ups newest first, frees its values (signals, memos, cells),
// then the owner itself; a clean-up may still read the owner's own values and live stores.
// Engine thread only.

#include "framework/reactive/node_id.h"

#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace framework::reactive {

class Owner {
public:
    Owner() = default;  // names no owner; using it stops with the disposed message

    // Idempotent: a second dispose, or one through a stale handle, does nothing. The root owner ends
    // only with its runtime; disposing it stops the program.
    void dispose() const;
    bool is_alive() const;
    Owner parent() const;
    NodeId id() const { return m_id; }

    // For schedulers (the tasks library): runs at disposal after the child owners and before the
    // clean-ups, and when an effect or memo that owns it runs again. Not removable; register once.
    void add_canceller(std::move_only_function<void()> cancel) const;

    static Owner from_id(NodeId id) {
        Owner owner;
        owner.m_id = id;
        return owner;
    }

    bool operator==(const Owner&) const = default;

private:
    NodeId m_id;
};

// The owner that new nodes go to: the running effect or memo, the owner given to with_owner, else the
// root owner.
Owner current_owner();
Owner root_owner();

// A new owner under the current one (a component, a conditional branch, a keyed row, a page).
Owner create_child_owner(std::source_location where = std::source_location::current());

// Registers a clean-up on the current owner (the running effect, when called in its body): it runs
// before that effect's next run, or when the owner is disposed, newest first.
void on_cleanup(std::move_only_function<void()> cleanup);

namespace detail {
// Sets the current owner (kept alive meanwhile) and clears the observer for its lifetime.
class OwnerScope {
public:
    explicit OwnerScope(NodeId owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    std::uint32_t m_row;
    std::uint32_t m_saved_owner;
    std::uint32_t m_saved_observer;
};
}  // namespace detail

// Runs f under the given owner with no observer (handlers and tasks run under the owner that built
// them, untracked). Stops when the owner is gone.
template <class F>
decltype(auto) with_owner(const Owner& owner, F&& f) {
    detail::OwnerScope scope(owner.id());
    return std::invoke(std::forward<F>(f));
}

}  // namespace framework::reactive
