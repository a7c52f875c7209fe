#pragma once
// The System natives: the player through the last snapshot and queued requests, the skin's containers and groups,
// stored values, fixed host answers, and the text, number and time methods. A method the tables do not name gives the
// int 0; the method name is the native row's lower-case name. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_system_natives(SkinEngine& engine, std::uint16_t script, std::string_view name,
                                                  std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
