#pragma once
// Contexts: a value provided on an owner and found, by its type, from the current owner upwards.
// Used for what a subtree shares without passing it down (a window and its state signal, a key scope).
// A context provided in an effect's body is dropped before the effect's next run.
// Engine thread only; the value lives as long as the owner it was provided on.

#include "framework/core/fatal.h"

#include <memory>
#include <optional>
#include <utility>

namespace framework::reactive {

namespace detail {
template <class T>
inline constexpr char TYPE_KEY = 0;

void provide(const void* key, std::shared_ptr<void> value);
void* lookup(const void* key);
}  // namespace detail

// Provides value on the current owner; a second provide of the same type there replaces the first.
template <class T>
void provide_context(T value) {
    detail::provide(&detail::TYPE_KEY<T>, std::make_shared<T>(std::move(value)));
}

// The nearest value of type T from the current owner upwards, or nothing.
template <class T>
std::optional<T> use_context() {
    if (void* found = detail::lookup(&detail::TYPE_KEY<T>))
        return *static_cast<T*>(found);
    return std::nullopt;
}

// The nearest value of type T, or a stop with the caller's fixed message.
template <class T>
T expect_context(const char* missing_message) {
    if (void* found = detail::lookup(&detail::TYPE_KEY<T>))
        return *static_cast<T*>(found);
    core::fatal(missing_message);
}

}  // namespace framework::reactive
