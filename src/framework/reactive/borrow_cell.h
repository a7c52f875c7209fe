#pragma once
// BorrowCell<T>: a re-entrancy guard around a value, not a mutex. Any number of shared borrows, or one
// exclusive borrow; try_ forms report Busy so the caller can skip its work; a borrow that conflicts stops
// the program with the borrow error, which only a programming error (a nested borrow) can cause.
// One thread at a time (the engine thread for shared stores); not a reactive node, so it works anywhere.

#include "framework/core/fatal.h"

#include <expected>
#include <utility>

namespace framework::reactive {

inline constexpr const char* ALREADY_BORROWED_MESSAGE = "already borrowed: a cell in use was borrowed for writing";
inline constexpr const char* ALREADY_MUTABLY_BORROWED_MESSAGE =
    "already mutably borrowed: a cell in use for writing was borrowed";

// The error of a try_ borrow: the cell is in use.
struct Busy {
    bool operator==(const Busy&) const = default;
};

template <class T>
class BorrowCell {
public:
    class Shared {
    public:
        Shared(Shared&& other) noexcept : m_cell(std::exchange(other.m_cell, nullptr)) {}
        Shared& operator=(Shared&&) = delete;
        ~Shared() {
            if (m_cell)
                --m_cell->m_readers;
        }
        const T& operator*() const { return m_cell->m_value; }
        const T* operator->() const { return &m_cell->m_value; }

    private:
        friend class BorrowCell;
        explicit Shared(const BorrowCell* cell) : m_cell(cell) { ++m_cell->m_readers; }
        const BorrowCell* m_cell;
    };

    class Exclusive {
    public:
        Exclusive(Exclusive&& other) noexcept : m_cell(std::exchange(other.m_cell, nullptr)) {}
        Exclusive& operator=(Exclusive&&) = delete;
        ~Exclusive() {
            if (m_cell)
                m_cell->m_writer = false;
        }
        T& operator*() const { return m_cell->m_value; }
        T* operator->() const { return &m_cell->m_value; }

    private:
        friend class BorrowCell;
        explicit Exclusive(BorrowCell* cell) : m_cell(cell) { m_cell->m_writer = true; }
        BorrowCell* m_cell;
    };

    BorrowCell() requires std::default_initializable<T>
    = default;
    explicit BorrowCell(T value) : m_value(std::move(value)) {}
    BorrowCell(const BorrowCell&) = delete;
    BorrowCell& operator=(const BorrowCell&) = delete;

    Shared borrow() const {
        if (m_writer)
            core::fatal(ALREADY_MUTABLY_BORROWED_MESSAGE);
        return Shared(this);
    }
    Exclusive borrow_mut() {
        if (m_writer || m_readers > 0)
            core::fatal(ALREADY_BORROWED_MESSAGE);
        return Exclusive(this);
    }
    [[nodiscard]] std::expected<Shared, Busy> try_borrow() const {
        if (m_writer)
            return std::unexpected(Busy{});
        return Shared(this);
    }
    [[nodiscard]] std::expected<Exclusive, Busy> try_borrow_mut() {
        if (m_writer || m_readers > 0)
            return std::unexpected(Busy{});
        return Exclusive(this);
    }

    // Stores value under an exclusive borrow and returns the old one.
    T replace(T value) { return std::exchange(*borrow_mut(), std::move(value)); }

    bool is_borrowed() const { return m_writer || m_readers > 0; }

private:
    T m_value{};
    mutable int m_readers = 0;
    bool m_writer = false;
};

}  // namespace framework::reactive
