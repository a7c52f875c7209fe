#pragma once
// Text helpers of the script engine: ASCII case folding, Unicode White_Space, and positions counted in
// UTF-16 code units, which is how scripts measure and cut texts.
// Malformed UTF-8 never fails: each maximal malformed run reads as one U+FFFD, as the platform repairs it.
// Pure functions; any thread.

#include "framework/core/unicode_space.h"
#include "framework/core/utf8_code_point.h"
#include "framework/core/utf8_repair.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::wal::maki {

inline constexpr char32_t REPLACEMENT_CHARACTER = framework::core::UTF8_REPLACEMENT_CHARACTER;

[[nodiscard]] constexpr char ascii_lower_char(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
[[nodiscard]] constexpr char ascii_upper_char(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] std::string ascii_upper(std::string_view text);
// Equal length and equal bytes once the letters A to Z are folded.
[[nodiscard]] bool ascii_equal_ignore_case(std::string_view a, std::string_view b);
[[nodiscard]] bool ascii_starts_with_ignore_case(std::string_view text, std::string_view prefix);

// Unicode White_Space, as every reader of the program trims it.
using framework::core::is_white_space;
using framework::core::trim_leading_white_space;
using framework::core::trim_white_space;

// One code point read from UTF-8, its reader and writer, and the repair of bytes into valid UTF-8, shared
// with the rest of the program.
using CodePoint = framework::core::Utf8CodePoint;
using framework::core::append_utf8;
using framework::core::decode_utf8_code_point;
using framework::core::repaired_utf8;

[[nodiscard]] std::size_t code_point_count(std::string_view text);

// Length in UTF-16 code units: 2 for a character above U+FFFF, 1 for any other.
[[nodiscard]] std::int64_t utf16_length(std::string_view text);

// The units from `start` for `length` units: empty when length is 0 or start is not below the length;
// a negative start counts as 0, a negative or too large length reaches the end. A cut through a
// character above U+FFFF gives U+FFFD for the half that remains.
[[nodiscard]] std::string utf16_substring(std::string_view text, std::int32_t start, std::int32_t length);

// The number of UTF-16 units before byte `byte_position`.
[[nodiscard]] std::int64_t utf16_index(std::string_view text, std::size_t byte_position);

// The byte position of the first occurrence of `part` in `text` (0 for an empty part), or npos; in time
// linear in both lengths, where std::string_view::find may take their product.
[[nodiscard]] std::size_t find_text(std::string_view text, std::string_view part);

// The text with each two-character escape "\n" (a backslash and an n) made a line break, in one pass.
[[nodiscard]] std::string with_line_breaks(std::string_view text);

// Lexicographic order of the two texts as UTF-16 code unit sequences; a proper prefix is less.
[[nodiscard]] std::strong_ordering compare_utf16(std::string_view a, std::string_view b);

}  // namespace tolvex::wal::maki
