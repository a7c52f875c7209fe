#pragma once
// The Timer natives: start, stop, delay; the engine tick fires running timers whose delay has passed.
// A target that is no live timer, or an unknown name, gives the int 0.
// Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_timer_natives(SkinEngine& engine, std::uint32_t target, std::string_view name,
                                                 std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
