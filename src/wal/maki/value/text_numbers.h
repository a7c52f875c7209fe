#pragma once
// Numbers to and from text the way scripts see them: a forgiving integer reader that clamps, a float reader
// that takes the longest readable prefix, and decimal writers that never use an exponent. Everything goes
// through <charconv>, so no locale can change a digit, a sign or the decimal point.
// Pure functions; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::wal::maki {

// Leading White_Space skipped, an optional sign, then decimal digits while they last; clamped to the
// 32-bit range; no digit gives 0 ("  42px" gives 42, "0x10" gives 0, "99999999999" gives 2147483647).
[[nodiscard]] std::int32_t text_to_int(std::string_view text);

// Leading White_Space skipped; the longest prefix of the form sign, digits, point, digits, exponent that
// reads as a decimal number, shortened from its end until it does; 0.0 when none does ("3.5kg" gives 3.5,
// "1e" gives 1.0, "e5" gives 0.0).
[[nodiscard]] double text_to_float(std::string_view text);

// Truncated toward zero and saturated to the 32-bit range; NaN gives 0.
[[nodiscard]] std::int32_t saturate_to_i32(double value);

// "NaN", "inf" or "-inf" for the values that have no digits; empty for every other value.
[[nodiscard]] std::string_view non_finite_text(double value);

// The shortest decimal text that reads back as the same double, never in exponent form (1e21 gives a 1 and
// 21 zeros, 1e-7 gives 0.0000001, -0.0 gives -0).
[[nodiscard]] std::string format_double_shortest(double value);

// Exactly `digits` digits after the point (none and no point for 0), correctly rounded from the exact
// binary value with ties to even; never an exponent.
[[nodiscard]] std::string format_fixed(double value, int digits);

}  // namespace tolvex::wal::maki
