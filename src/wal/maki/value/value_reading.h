#pragma once
// How a script value reads as a number, a truth, a text and in comparison with another value. These
// readings never fail: every value gives some number, truth and text.
// Pure functions; the thread of the value's engine.

#include "wal/maki/value/maki_value.h"

#include <cstdint>
#include <string>

namespace tolvex::wal::maki {

enum class ValueOrder : std::uint8_t { Less, Equal, Greater, Unordered };

// Null and objects 0; Int and Bool their integer; Float and Double truncated and saturated (NaN 0); a
// String through text_to_int.
[[nodiscard]] std::int32_t value_as_int(const MakiValue& value);

// Null and objects 0.0; Int and Float widened; Bool 1.0 or 0.0; a String through text_to_float.
[[nodiscard]] double value_as_double(const MakiValue& value);

// Null false; Int and Bool non-zero; Float and Double not equal to 0.0 (NaN true, -0.0 false); a String
// trimmed and lower-cased: "t"/"true" true, "f"/"false" false, else text_to_int not 0; an object when present.
[[nodiscard]] bool value_truthy(const MakiValue& value);

// The truth that conditional jumps use: like value_truthy, except that every String is true and a Float
// is true when any bit of it is set (so -0.0 is true).
[[nodiscard]] bool jump_truth(const MakiValue& value);

// Null and objects give the empty text; Int and Bool decimal; Float with six decimals; Double the shortest
// text that reads back; a String itself.
[[nodiscard]] std::string value_to_text(const MakiValue& value);

// The order of a relative to b, b first converted to a's kind (see the engine's comparison rules).
[[nodiscard]] ValueOrder compare_values(const MakiValue& a, const MakiValue& b);

}  // namespace tolvex::wal::maki
