#pragma once
// Equality<T>: the change test of a signal or memo. An equal write is dropped and wakes nobody.
// The default is T's operator==, so floats compare as numbers (0.0 == -0.0; NaN equals nothing, so a
// NaN write always notifies) and lists, maps, optionals and defaulted records compare element by element.
// A plain value; the comparison runs on the engine thread during a write.

#include "framework/core/fatal.h"

#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <ranges>
#include <type_traits>

namespace framework::reactive {

// The policies by number, as script-facing code numbers them: 0 identity, 1 always changed, 2 bytes,
// 3 a caller-given function; by_value (the type's operator==) is the default.
enum class Compare : std::uint8_t { Identity = 0, AlwaysChanged = 1, Bytes = 2, Custom = 3, ByValue = 4 };

namespace detail {

template <class T>
concept PointerLike = std::is_pointer_v<T> || requires(const T& value) {
    value.get();
};

template <class T>
concept ByteRange = std::ranges::contiguous_range<const T> && std::ranges::sized_range<const T> &&
    std::is_trivially_copyable_v<std::ranges::range_value_t<const T>>;

template <class T>
const void* address_of(const T& value) {
    if constexpr (std::is_pointer_v<T>)
        return static_cast<const void*>(value);
    else
        return static_cast<const void*>(value.get());
}

}  // namespace detail

template <class T>
class Equality {
public:
    // The type's own operator==.
    Equality() requires std::equality_comparable<T> : m_kind(Compare::ByValue) {}

    // identity: the same pointee (raw or smart pointers: a shared record);
    // always_changed: every write wakes every reader;
    // bytes: the object's bytes (trivially copyable types; padding makes such types compare unequal),
    //        or the bytes of a contiguous range of trivially copyable elements (texts, byte lists);
    // by_value: operator==. A policy that does not apply to T stops the program.
    Equality(Compare kind) : m_kind(kind) {  // NOLINT: implicit, so a policy reads as one word
        bool applies = true;
        if (kind == Compare::Identity)
            applies = detail::PointerLike<T>;
        else if (kind == Compare::Bytes)
            applies = std::is_trivially_copyable_v<T> || detail::ByteRange<T>;
        else if (kind == Compare::ByValue)
            applies = std::equality_comparable<T>;
        else if (kind == Compare::Custom)
            applies = false;
        if (!applies)
            core::fatal("this equality policy does not apply to the value's type");
    }

    // A caller-given test: true when the two values count as equal.
    template <class F>
    requires(!std::same_as<std::decay_t<F>, Compare> && !std::same_as<std::decay_t<F>, Equality> &&
             std::is_invocable_r_v<bool, const F&, const T&, const T&>)
        Equality(F function)  // NOLINT: implicit, so a function can be passed where an equality is expected
        : m_kind(Compare::Custom), m_custom(std::move(function)) {}

    Compare kind() const { return m_kind; }
    bool is_always_changed() const { return m_kind == Compare::AlwaysChanged; }

    bool equal(const T& a, const T& b) const {
        switch (m_kind) {
            case Compare::ByValue:
                if constexpr (std::equality_comparable<T>)
                    return a == b;
                break;
            case Compare::AlwaysChanged:
                return false;
            case Compare::Identity:
                if constexpr (detail::PointerLike<T>)
                    return detail::address_of(a) == detail::address_of(b);
                break;
            case Compare::Bytes:
                if constexpr (std::is_trivially_copyable_v<T>) {
                    return std::memcmp(&a, &b, sizeof(T)) == 0;
                } else if constexpr (detail::ByteRange<T>) {
                    const auto size = std::ranges::size(a) * sizeof(std::ranges::range_value_t<const T>);
                    return std::ranges::size(a) == std::ranges::size(b) &&
                           (size == 0 || std::memcmp(std::ranges::data(a), std::ranges::data(b), size) == 0);
                }
                break;
            case Compare::Custom:
                return m_custom(a, b);
        }
        // The constructor refused every policy that does not apply to T.
        return false;
    }

private:
    Compare m_kind;
    std::function<bool(const T&, const T&)> m_custom;
};

}  // namespace framework::reactive
