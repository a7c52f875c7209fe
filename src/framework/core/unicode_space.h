#pragma once
// unicode_space: Unicode's White_Space characters, and a UTF-8 text with them trimmed from its ends, for
// every reader that trims outside text (skin files, script texts, tags, replies, block lists), so a text
// trims the same wherever it is read. Malformed bytes are never white space. Pure; any thread.

#include <string_view>

namespace framework::core {

// Tab, line feed, vertical tab, form feed, carriage return, space, U+0085, U+00A0, U+1680, U+2000 to
// U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
[[nodiscard]] constexpr bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text without White_Space at its start.
[[nodiscard]] std::string_view trim_leading_white_space(std::string_view text);
// The text without White_Space at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace framework::core
