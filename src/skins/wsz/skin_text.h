#pragma once
// The text rules of a skin's small text files: bytes decoded as UTF-8 with every invalid sequence
// replaced by U+FFFD, lines split at line feeds (a carriage return before one goes with it), Unicode
// White_Space trimmed, and the strict number forms the files use (a piece holding anything else is
// unreadable, never half read).
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

// Each maximal invalid subsequence becomes one U+FFFD; NUL bytes stay.
[[nodiscard]] std::string decode_utf8_lossy(std::string_view bytes);

// The lines of a text; a last line without a line feed counts, so "" gives one empty line.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

// The text without Unicode White_Space at either end (the text is valid UTF-8).
[[nodiscard]] std::string_view trim_unicode_space(std::string_view text);
[[nodiscard]] bool is_unicode_space(char32_t code_point);

// Digits only, an optional leading "+", at most `max`; nothing for anything else.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text, std::uint64_t max);
// Hexadecimal digits only (either case), an optional leading "+", within 32 bits.
[[nodiscard]] std::optional<std::uint32_t> parse_hex_u32(std::string_view text);
// A 32-bit float in the decimal syntax: optional sign, digits with an optional fraction and exponent,
// or inf, infinity and nan in any letter case. Values beyond the float range give an infinity or zero.
[[nodiscard]] std::optional<float> parse_f32(std::string_view text);

}  // namespace tolvex::skins
