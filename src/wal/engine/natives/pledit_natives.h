#pragma once
// The PlEdit natives: the playlist is not visible to scripts; getters answer empty and showing a track asks the host
// for its main window. Every other name gives null. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_pledit_natives(SkinEngine& engine, std::string_view name);

}  // namespace tolvex::wal::engine::natives
