#pragma once
// The System natives: the player through the last snapshot and queued requests, the skin's containers and groups,
// stored values, fixed host answers, and the text, number and time methods, chosen by the System native row the
// call names. A row none of them answers gives the int 0. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"
#include "wal/maki/class_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_system_natives(SkinEngine& engine, std::uint16_t script, maki::NativeId native,
                                                  std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
