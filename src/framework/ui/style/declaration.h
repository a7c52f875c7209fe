#pragma once
// Declaration: one property with one value, as a style lists them; and Source<T>, what every style
// setter takes: a fixed value, or a closure re-evaluated (in its own effect) whenever what it read
// changes, so a bound value restyles the element without rebuilding it.
// Plain values; closures run on the engine thread.

#include "framework/ui/style/property.h"
#include "framework/ui/style/values.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace framework::ui {

// Enums, flags and z-index travel as int.
using Value = std::variant<float, std::int32_t, Length, ColourValue, LinearGradient, BoxShadow, RadiusValue,
                           std::string, TransitionData>;

struct Declaration {
    Property property;
    Value value;

    bool operator==(const Declaration&) const = default;
};

template <class T>
class Source {
public:
    // A fixed value (anything T can be made from).
    template <class U>
    requires(std::constructible_from<T, U&&> && !std::invocable<std::decay_t<U>&>) Source(U&& value)
        : m_fixed(T(std::forward<U>(value))) {}  // NOLINT: implicit by design

    // A reactive closure whose result T can be made from.
    template <class F>
    requires(std::invocable<std::decay_t<F>&>&& std::constructible_from<T, std::invoke_result_t<std::decay_t<F>&>>)
        Source(F&& closure)  // NOLINT: implicit by design
        : m_bound([f = std::forward<F>(closure)]() mutable { return T(f()); }) {}

    bool is_bound() const { return static_cast<bool>(m_bound); }
    const T& fixed() const { return *m_fixed; }
    const std::function<T()>& closure() const { return m_bound; }

private:
    std::optional<T> m_fixed;
    std::function<T()> m_bound;
};

}  // namespace framework::ui
