#pragma once
// The readers and writers of skin parameter texts that the engine and the renderer share: integers and
// booleans as skins write them, and the decimal and time texts that skins show.
// Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::maki {

// White_Space trimmed; a decimal number (sign, digits, point, exponent) or the words inf, infinity and nan in
// any case; none otherwise.
[[nodiscard]] std::optional<double> parse_float_text(std::string_view text);

// White_Space trimmed; a decimal integer that fits 32 bits is itself; otherwise a decimal number (point and
// exponent allowed) truncated toward zero and saturated; none for the empty text, a lone sign or a word.
[[nodiscard]] std::optional<std::int32_t> parse_int_text(std::string_view text);

// White_Space trimmed and ASCII lower-cased: "1", "on", "yes", "true" are true; "0", "no", "off", "false"
// false; another 32-bit decimal integer is true when not 0; anything else gives the default.
[[nodiscard]] bool parse_bool_text(std::string_view text, bool default_value);

// Decimal, a leading "-" for negatives, nothing else.
[[nodiscard]] std::string format_int_text(std::int32_t value);

// Minutes (not wrapped), ":", two-digit seconds; a value below 1 counts as 0 (61000 gives 1:01).
[[nodiscard]] std::string format_time_ms(std::int32_t ms);

// Hours (not wrapped), ":", two-digit minutes, ":", two-digit seconds (3723000 gives 1:02:03).
[[nodiscard]] std::string format_time_hms(std::int32_t ms);

// A whole-text 32-bit decimal integer: an optional sign and digits only, no overflow.
[[nodiscard]] std::optional<std::int32_t> parse_strict_int(std::string_view text);

}  // namespace tolvex::wal::maki
