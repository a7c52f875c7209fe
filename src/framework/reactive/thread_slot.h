#pragma once
// ThreadSlot<T>: a per-engine-thread place for a store's handles, empty until the root fills it.
// Reading an empty slot stops with the slot's own fixed text ("player::init runs in the root"), so a
// part used outside the tree that made its store fails loudly. A later set overwrites; clear() empties.
// Engine thread only: the value lives in the thread's runtime and is released when the runtime ends,
// after the root owner was disposed (so clean-ups may still read slots).

#include "framework/core/fatal.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace framework::reactive {

namespace detail {
struct SlotBase {
    virtual ~SlotBase() = default;
};

template <class T>
struct SlotBox final : SlotBase {
    explicit SlotBox(T initial) : value(std::move(initial)) {}
    T value;
};

std::uint32_t next_slot_id();
// The storage of slot id in this thread's runtime (stops without a runtime).
std::unique_ptr<SlotBase>& slot_storage(std::uint32_t id);
}  // namespace detail

template <class T>
class ThreadSlot {
public:
    // empty_message must outlive the slot (a string literal).
    explicit ThreadSlot(const char* empty_message) : m_id(detail::next_slot_id()), m_message(empty_message) {}
    ThreadSlot(const ThreadSlot&) = delete;
    ThreadSlot& operator=(const ThreadSlot&) = delete;

    // The value, or the slot's stop when empty. The reference is valid until the next set or clear.
    T& get() const {
        auto& storage = detail::slot_storage(m_id);
        if (!storage)
            core::fatal(m_message);
        return static_cast<detail::SlotBox<T>&>(*storage).value;
    }

    T* try_get() const {
        auto& storage = detail::slot_storage(m_id);
        return storage ? &static_cast<detail::SlotBox<T>&>(*storage).value : nullptr;
    }

    bool is_set() const { return detail::slot_storage(m_id) != nullptr; }

    // Fills or overwrites the slot; the old value is released after the new one is in place.
    void set(T value) const {
        auto next = std::make_unique<detail::SlotBox<T>>(std::move(value));
        auto old = std::exchange(detail::slot_storage(m_id), std::move(next));
    }

    void clear() const { auto old = std::move(detail::slot_storage(m_id)); }

    const char* empty_message() const { return m_message; }

private:
    std::uint32_t m_id;
    const char* m_message;
};

}  // namespace framework::reactive
