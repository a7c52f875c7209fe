#pragma once
// The integer types that records hold, and the names error texts give them ("u32", "i64").
// A bool or a character is not such an integer. Any thread.

#include <concepts>
#include <string_view>
#include <type_traits>

namespace framework::json {

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
                  !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

template <Integer T>
constexpr std::string_view integer_name() {
    constexpr bool is_unsigned = std::is_unsigned_v<T>;
    if constexpr (sizeof(T) == 1)
        return is_unsigned ? "u8" : "i8";
    else if constexpr (sizeof(T) == 2)
        return is_unsigned ? "u16" : "i16";
    else if constexpr (sizeof(T) == 4)
        return is_unsigned ? "u32" : "i32";
    else
        return is_unsigned ? "u64" : "i64";
}

}  // namespace framework::json
