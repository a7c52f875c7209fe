#pragma once
// The GUI object natives: geometry, visibility, parameters, the object tree, planned moves, texts, buttons, sliders and
// animations of the skin's live objects, and the events these imply. A target that is no live GUI object gives the int
// 0; a name not implemented is logged at debug level and gives the int 0. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_object_natives(SkinEngine& engine, std::uint32_t target, std::string_view class_name,
                                                  std::string_view name, std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
