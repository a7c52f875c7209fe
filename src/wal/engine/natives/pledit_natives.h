#pragma once
// The PlEdit natives: scripts see the queue's current place and length as the player last reported them,
// not its items (their getters answer empty); showing a track asks the host for its main window. Every
// other name gives null. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_pledit_natives(SkinEngine& engine, std::string_view name);

}  // namespace tolvex::wal::engine::natives
