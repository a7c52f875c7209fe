#pragma once
// Turning a parsed Value into program types: `read_value(value, out)` for booleans, integers, floats, texts,
// optionals, lists, fixed-length arrays, maps keyed by text and tuples; record and enumeration types add an
// overload of their own in their namespace, found by argument-dependent lookup. A read never repairs a value:
// a wrong type or an out-of-range number is an error. Any thread.

#include "framework/json/error.h"
#include "framework/json/integer.h"
#include "framework/json/parse.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace framework::json {

// JSON true or false only.
[[nodiscard]] Result read_value(const Value& value, bool& out);
// A JSON string only; null is an error.
[[nodiscard]] Result read_value(const Value& value, std::string& out);
// Any JSON number, integer or decimal; a number beyond the float's range is an error rather than infinity.
[[nodiscard]] Result read_value(const Value& value, float& out);
[[nodiscard]] Result read_value(const Value& value, double& out);

namespace detail {
// An integer written without fraction or exponent, within [0, max]; "1.0", "1e3" and "-1" are errors.
[[nodiscard]] Result read_unsigned(const Value& value, std::uint64_t max, std::string_view name, std::uint64_t& out);
// An integer written without fraction or exponent, within [min, max].
[[nodiscard]] Result read_signed(const Value& value, std::int64_t min, std::int64_t max, std::string_view name,
                                 std::int64_t& out);
}  // namespace detail

template <Integer T>
[[nodiscard]] Result read_value(const Value& value, T& out);
// Null reads as nothing; anything else as the inner type.
template <class T>
[[nodiscard]] Result read_value(const Value& value, std::optional<T>& out);
// An array of any length ("a sequence").
template <class T, class A>
[[nodiscard]] Result read_value(const Value& value, std::vector<T, A>& out);
// An array of exactly N values ("an array of length N").
template <class T, std::size_t N>
[[nodiscard]] Result read_value(const Value& value, std::array<T, N>& out);
// An object of any members ("a map").
template <class T, class C, class A>
[[nodiscard]] Result read_value(const Value& value, std::map<std::string, T, C, A>& out);
// An array of exactly two or N values ("a tuple of size N").
template <class A, class B>
[[nodiscard]] Result read_value(const Value& value, std::pair<A, B>& out);
template <class... T>
[[nodiscard]] Result read_value(const Value& value, std::tuple<T...>& out);

// Parses `text` strictly and reads it as a T that starts value-initialised (a record's defaults).
template <class T>
[[nodiscard]] std::expected<T, Error> read_strict(std::string_view text);

// ---- definitions ----

template <Integer T>
Result read_value(const Value& value, T& out) {
    if constexpr (std::is_unsigned_v<T>) {
        std::uint64_t wide = 0;
        auto result = detail::read_unsigned(value, std::numeric_limits<T>::max(), integer_name<T>(), wide);
        if (!result)
            return result;
        out = static_cast<T>(wide);
    } else {
        std::int64_t wide = 0;
        auto result = detail::read_signed(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                          integer_name<T>(), wide);
        if (!result)
            return result;
        out = static_cast<T>(wide);
    }
    return {};
}

template <class T>
Result read_value(const Value& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    T inner{};
    auto result = read_value(value, inner);
    if (!result)
        return result;
    out = std::move(inner);
    return {};
}

template <class T, class A>
Result read_value(const Value& value, std::vector<T, A>& out) {
    if (!value.is_array())
        return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<T, A> items;
    items.reserve(value.size());
    for (const auto& element : value) {
        T item{};
        auto result = read_value(element, item);
        if (!result)
            return result;
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return {};
}

template <class T, std::size_t N>
Result read_value(const Value& value, std::array<T, N>& out) {
    const std::string expected = "an array of length " + std::to_string(N);
    if (!value.is_array())
        return std::unexpected(invalid_type(value, expected));
    if (value.size() != N)
        return std::unexpected(invalid_length(value.size(), expected));
    std::array<T, N> items{};
    for (std::size_t i = 0; i < N; ++i) {
        auto result = read_value(value[i], items[i]);
        if (!result)
            return result;
    }
    out = std::move(items);
    return {};
}

template <class T, class C, class A>
Result read_value(const Value& value, std::map<std::string, T, C, A>& out) {
    if (!value.is_object())
        return std::unexpected(invalid_type(value, "a map"));
    std::map<std::string, T, C, A> items;
    for (const auto& [key, element] : value.items()) {
        T item{};
        auto result = read_value(element, item);
        if (!result)
            return result;
        items.emplace(key, std::move(item));
    }
    out = std::move(items);
    return {};
}

namespace detail {
template <class Tuple, std::size_t... I>
Result read_tuple(const Value& value, Tuple& out, std::index_sequence<I...>) {
    constexpr std::size_t size = sizeof...(I);
    const std::string expected = "a tuple of size " + std::to_string(size);
    if (!value.is_array())
        return std::unexpected(invalid_type(value, expected));
    if (value.size() != size)
        return std::unexpected(invalid_length(value.size(), expected));
    Result result;
    // Reads the elements in order and stops at the first error.
    (void)((result = read_value(value[I], std::get<I>(out)), result.has_value()) && ...);
    return result;
}
}  // namespace detail

template <class A, class B>
Result read_value(const Value& value, std::pair<A, B>& out) {
    std::pair<A, B> items{};
    auto result = detail::read_tuple(value, items, std::make_index_sequence<2>{});
    if (result)
        out = std::move(items);
    return result;
}

template <class... T>
Result read_value(const Value& value, std::tuple<T...>& out) {
    std::tuple<T...> items{};
    auto result = detail::read_tuple(value, items, std::index_sequence_for<T...>{});
    if (result)
        out = std::move(items);
    return result;
}

template <class T>
std::expected<T, Error> read_strict(std::string_view text) {
    auto value = parse_strict(text);
    if (!value)
        return std::unexpected(value.error());
    T out{};
    auto result = read_value(*value, out);
    if (!result)
        return std::unexpected(result.error());
    return out;
}

}  // namespace framework::json
