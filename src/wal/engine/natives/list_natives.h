#pragma once
// The List and BitList natives, on one kind of record: a vector of values (a BitList holds bools).
// Growth stops at the engine's list cap, which disables the calling script; an unknown name gives the int 0.
// Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_list_natives(SkinEngine& engine, std::uint32_t target, std::string_view name,
                                                std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
