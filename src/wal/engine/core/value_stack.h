#pragma once
// ValueStack: the interpreter's value stack, one buffer of cells allocated at its full capacity (the
// engine's cap on stack cells) before the first run, so it never moves while handlers run one inside
// another: the run loop keeps a pointer to its top cell. Untouched room costs address space, not memory.
// A push past the capacity fails; the caller reports the cap.
// Engine thread.

#include "wal/engine/core/value_ref.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace tolvex::wal::engine {

class ValueStack {
public:
    ValueStack() = default;
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    ValueStack(ValueStack&& other) noexcept
        : m_cells(std::exchange(other.m_cells, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    ValueStack& operator=(ValueStack&& other) noexcept {
        if (this != &other) {
            release();
            m_cells = std::exchange(other.m_cells, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    ~ValueStack() { release(); }

    // Makes the buffer hold `cells`; only while the stack is empty (a no-op otherwise, or when it already does).
    void set_capacity(std::size_t cells) {
        if (m_size != 0 || cells == m_capacity)
            return;
        release();
        m_cells = std::allocator<StackCell>().allocate(cells);
        m_capacity = cells;
    }

    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }
    [[nodiscard]] StackCell& operator[](std::size_t i) { return m_cells[i]; }
    [[nodiscard]] const StackCell& operator[](std::size_t i) const { return m_cells[i]; }
    [[nodiscard]] StackCell& back() { return m_cells[m_size - 1]; }

    // False (the cell dropped) when the stack is full.
    [[nodiscard]] bool push(StackCell cell) {
        if (m_size == m_capacity)
            return false;
        new (m_cells + m_size) StackCell(std::move(cell));
        ++m_size;
        return true;
    }
    void pop_back() { m_cells[--m_size].~StackCell(); }
    // Releases the cells above `height`.
    void cut(std::size_t height) {
        while (m_size > height)
            pop_back();
    }
    void clear() { cut(0); }

    // For the run loop, which keeps the top in a local pointer between calls: the first cell and the room
    // (its end), and the height as a pointer one past the top cell.
    [[nodiscard]] StackCell* cells() { return m_cells; }
    [[nodiscard]] const StackCell* cells() const { return m_cells; }
    [[nodiscard]] StackCell* top_end() { return m_cells + m_size; }
    void set_top_end(StackCell* end) { m_size = static_cast<std::size_t>(end - m_cells); }

private:
    void release() {
        clear();
        if (m_cells)
            std::allocator<StackCell>().deallocate(m_cells, m_capacity);
        m_cells = nullptr;
        m_capacity = 0;
    }

    StackCell* m_cells = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

}  // namespace tolvex::wal::engine
