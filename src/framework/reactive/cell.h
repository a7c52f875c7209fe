#pragma once
// Cell<T> and FlagCell: value nodes read and written in place without waking anyone. For state a body
// keeps between runs (the last seen revision, a "finished" guard) that must not re-run anything.
// FlagCell::take() returns the old value and leaves true: the first caller gets false, later ones true.
// Engine thread only; freed with the owner that was current when it was made.

#include "framework/reactive/node_access.h"

#include <concepts>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace framework::reactive {

namespace detail {
template <class T>
struct CellBox : Box {
    explicit CellBox(T initial) : value(std::move(initial)) {}
    T value;
};
}  // namespace detail

template <class T>
class Cell {
public:
    Cell() = default;

    T get() const { return box(detail::read(m_id, NodeKind::Cell, false)).value; }

    template <class F>
    decltype(auto) with(F&& f) const {
        detail::BorrowScope scope(m_id, NodeKind::Cell, false);
        return std::invoke(std::forward<F>(f), std::as_const(box(scope.box()).value));
    }

    void set(T value) const {
        detail::WriteScope write(m_id, NodeKind::Cell);
        box(write.box()).value = std::move(value);
    }

    // f(T&) edits the value in place; f must not write this cell.
    template <class F>
    decltype(auto) update(F&& f) const {
        detail::WriteScope write(m_id, NodeKind::Cell);
        return std::invoke(std::forward<F>(f), box(write.box()).value);
    }

    // Stores value and returns what was there.
    T replace(T value) const {
        detail::WriteScope write(m_id, NodeKind::Cell);
        return std::exchange(box(write.box()).value, std::move(value));
    }

    T take() const requires std::default_initializable<T> { return replace(T{}); }

    bool is_alive() const { return detail::is_alive(m_id); }
    NodeId id() const { return m_id; }
    static Cell from_id(NodeId id) {
        Cell cell;
        cell.m_id = id;
        return cell;
    }

    bool operator==(const Cell&) const = default;

private:
    static detail::CellBox<T>& box(detail::Box& b) { return static_cast<detail::CellBox<T>&>(b); }

    NodeId m_id;
};

template <class T>
Cell<std::decay_t<T>> create_cell(T&& initial, std::source_location where = std::source_location::current()) {
    using V = std::decay_t<T>;
    auto box = std::make_unique<detail::CellBox<V>>(V(std::forward<T>(initial)));
    return Cell<V>::from_id(detail::create_value_node(NodeKind::Cell, std::move(box), where));
}

class FlagCell {
public:
    FlagCell() = default;
    explicit FlagCell(Cell<bool> cell) : m_cell(cell) {}

    bool get() const { return m_cell.get(); }
    void set(bool value) const { m_cell.set(value); }
    // Returns the old value and leaves the flag true.
    bool take() const { return m_cell.replace(true); }

    bool is_alive() const { return m_cell.is_alive(); }
    bool operator==(const FlagCell&) const = default;

private:
    Cell<bool> m_cell;
};

inline FlagCell create_flag_cell(bool initial = false, std::source_location where = std::source_location::current()) {
    return FlagCell(create_cell(initial, where));
}

}  // namespace framework::reactive
