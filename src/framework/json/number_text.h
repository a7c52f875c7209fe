#pragma once
// Number text as the whole program writes it: the shortest decimal that reads back as the same float (32-bit
// floats judged as 32-bit, read the way the reader reads them: as a double, then narrowed; a handful of
// floats need one digit more than their shortest text for that), whole numbers with one decimal zero
// ("2.0", "0.0", "-0.0"), plain decimals while
// the number has at most 13 (32-bit) or 16 (64-bit) integer digits and no more than five leading zeros after
// the point, otherwise exponent form without a plus sign ("1e20", "1.5e-7"). Any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace framework::json {

// The text of a 32-bit float; nothing when it is NaN or infinite (JSON has no such numbers).
std::optional<std::string> f32_text(float value);
// The text of a 64-bit float, by the same rules with 64-bit precision.
std::optional<std::string> f64_text(double value);

// Appending forms of the above for the writer; false (and nothing appended) when not finite.
bool append_f32(std::string& out, float value);
bool append_f64(std::string& out, double value);

void append_u64(std::string& out, std::uint64_t value);
void append_i64(std::string& out, std::int64_t value);

}  // namespace framework::json
