#pragma once
// hex_digit_value: the value of one hexadecimal digit, for every reader of hex text (colours, escapes,
// numbers in skin files), so that which bytes count as digits is decided once.
// Pure function; any thread.

#include <cstdint>
#include <optional>

namespace framework::core {

// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; nothing for any other byte.
[[nodiscard]] constexpr std::optional<std::uint8_t> hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

}  // namespace framework::core
