#pragma once
// Signal<T>: a value that wakes its readers when it changes under its equality (Equality<T>).
// An equal write is dropped and wakes nobody; after take() the next write always counts as a change.
// Readers (effects, memos) run once after the outermost batch closes, oldest first.
// Engine thread only; freed with the owner that was current when it was made.

#include "framework/reactive/equality.h"
#include "framework/reactive/node_access.h"

#include <concepts>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace framework::reactive {

namespace detail {
template <class T>
struct SignalBox : Box {
    SignalBox(T initial, Equality<T> equality) : value(std::move(initial)), eq(std::move(equality)) {}
    T value;
    Equality<T> eq;
};
}  // namespace detail

template <class T>
class Signal {
public:
    Signal() = default;  // names no node; using it stops with the disposed message

    // Tracked read: the running effect or memo re-runs when this value changes.
    T get() const { return value_of(detail::read(m_id, NodeKind::Signal, true)); }
    T get_untracked() const { return value_of(detail::read(m_id, NodeKind::Signal, false)); }

    // Tracked read by const reference, without copying (long lists). Writing this signal while f runs
    // stops the program; so does disposing it, which is deferred until f returns.
    template <class F>
    decltype(auto) with(F&& f) const {
        detail::BorrowScope scope(m_id, NodeKind::Signal, true);
        return std::invoke(std::forward<F>(f), std::as_const(box(scope.box()).value));
    }
    template <class F>
    decltype(auto) with_untracked(F&& f) const {
        detail::BorrowScope scope(m_id, NodeKind::Signal, false);
        return std::invoke(std::forward<F>(f), std::as_const(box(scope.box()).value));
    }

    // Subscribes the running effect or memo without reading.
    void track() const { detail::track(m_id, NodeKind::Signal); }

    // Stores the value when it differs from the current one (or the value was taken out); readers run
    // when the outermost batch closes.
    void set(T value) const {
        detail::WriteScope write(m_id, NodeKind::Signal);
        auto& b = box(write.box());
        if (!write.is_taken() && b.eq.equal(b.value, value))
            return;
        b.value = std::move(value);
        write.changed();
    }

    // Changes the value in place. It notifies when the result differs from the value before f, under the
    // signal's equality: that test keeps a copy of the old value, except for always-changed signals and
    // after take(), which always notify. For large values edited often, prefer an always-changed or
    // identity signal, or take() + set(). f must not write this signal.
    template <class F>
    requires std::invocable<F&, T&>
    void update(F&& f) const {
        detail::WriteScope write(m_id, NodeKind::Signal);
        auto& b = box(write.box());
        if (write.is_taken() || b.eq.is_always_changed()) {
            std::invoke(f, b.value);
            write.changed();
            return;
        }
        T before = b.value;
        std::invoke(f, b.value);
        if (!b.eq.equal(before, b.value))
            write.changed();
    }

    // Moves the value out, leaving T{}, untracked and without waking anyone: the caller edits it and sets
    // it back, and that set always counts as a change.
    T take() const requires std::default_initializable<T> {
        detail::WriteScope write(m_id, NodeKind::Signal);
        write.mark_taken();
        return std::exchange(box(write.box()).value, T{});
    }

    bool is_alive() const { return detail::is_alive(m_id); }
    NodeId id() const { return m_id; }
    static Signal from_id(NodeId id) {
        Signal signal;
        signal.m_id = id;
        return signal;
    }

    bool operator==(const Signal&) const = default;

private:
    static detail::SignalBox<T>& box(detail::Box& b) { return static_cast<detail::SignalBox<T>&>(b); }
    static T value_of(detail::Box& b) { return box(b).value; }

    NodeId m_id;
};

// A new signal under the current owner. The default equality is T's operator==; pass a Compare policy
// (Compare::AlwaysChanged, Compare::Identity, Compare::Bytes) or a function bool(const T&, const T&).
template <class T>
Signal<std::decay_t<T>> create_signal(T&& initial, std::type_identity_t<Equality<std::decay_t<T>>> equality = {},
                                      std::source_location where = std::source_location::current()) {
    using V = std::decay_t<T>;
    auto box = std::make_unique<detail::SignalBox<V>>(V(std::forward<T>(initial)), std::move(equality));
    return Signal<V>::from_id(detail::create_value_node(NodeKind::Signal, std::move(box), where));
}

}  // namespace framework::reactive
