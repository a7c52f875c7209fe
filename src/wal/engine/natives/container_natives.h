#pragma once
// The Container natives: show, hide and toggle a skin window, its name, and its layouts.
// A target that is no live container gives the answers each method states; an unknown name the int 0.
// Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_container_natives(SkinEngine& engine, std::uint32_t target, std::string_view name,
                                                     std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
