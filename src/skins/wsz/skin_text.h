#pragma once
// The text rules of a skin's small text files, once framework::core::repaired_utf8 has made their bytes
// valid UTF-8: lines split at line feeds (a carriage return before one goes with it), Unicode White_Space
// trimmed, and the strict number forms the files use (a piece holding anything else is unreadable, never
// half read).
// Pure functions; any thread.

#include "framework/core/unicode_space.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

// The lines of a text; a last line without a line feed counts, so "" gives one empty line.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

// The text without Unicode White_Space at either end.
using framework::core::trim_white_space;

// Digits only, an optional leading "+", at most `max`; nothing for anything else.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text, std::uint64_t max);
// Hexadecimal digits only (either case), an optional leading "+", within 32 bits.
[[nodiscard]] std::optional<std::uint32_t> parse_hex_u32(std::string_view text);
// A 32-bit float in the decimal syntax: optional sign, digits with an optional fraction and exponent,
// or inf, infinity and nan in any letter case. Values beyond the float range give an infinity or zero.
[[nodiscard]] std::optional<float> parse_f32(std::string_view text);

}  // namespace tolvex::skins
