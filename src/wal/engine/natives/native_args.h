#pragma once
// How natives read their arguments and build their results: a missing argument reads as 0, 0.0, the empty
// text or false; numbers saturate; every text a native makes passes the engine's text cap.
// Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tolvex::wal::engine::natives {

using Args = std::span<const maki::MakiValue>;

// Argument i as a 32-bit integer: Int and Bool themselves, Float and Double truncated and saturated (NaN 0),
// a String through text_to_int, Null and objects 0.
[[nodiscard]] std::int32_t arg_int(Args args, std::size_t i);
// Argument i as a double: Int and Float widened, Bool 1.0 or 0.0, a String through text_to_float.
[[nodiscard]] double arg_double(Args args, std::size_t i);
[[nodiscard]] std::string arg_text(Args args, std::size_t i);
[[nodiscard]] bool arg_truth(Args args, std::size_t i);

// v limited to low..high; callers order their bounds first.
[[nodiscard]] constexpr std::int32_t clamp_int(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// The id of a GUI object or container; empty for any other object or a dead id.
[[nodiscard]] std::string object_id_text(const SkinEngine& engine, std::uint32_t id);

// A new String value, or Null when the text is past the engine's text cap (which disables the script).
[[nodiscard]] maki::MakiValue string_value(SkinEngine& engine, std::string text);

[[nodiscard]] inline maki::MakiValue object_value(std::optional<std::uint32_t> id) {
    return id ? maki::MakiValue::object(*id) : maki::MakiValue::absent_object();
}

}  // namespace tolvex::wal::engine::natives
