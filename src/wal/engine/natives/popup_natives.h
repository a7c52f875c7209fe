#pragma once
// The PopupMenu natives: entries are kept and counted, but no menu is ever shown or chosen from.
// A target that is no live menu, or an unknown name, gives the int 0.
// Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_popup_natives(SkinEngine& engine, std::uint32_t target, std::string_view name,
                                                 std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
