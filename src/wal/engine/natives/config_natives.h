#pragma once
// The configuration natives (Config, ConfigItem, ConfigAttribute, WinampConfig, WinampConfigGroup): handles that name a
// stored value in the script store under "cfg_<section>_<name>". Each handle-giving call makes a new handle object,
// owned by the calling script; an unknown name gives the int 0. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine::natives {

[[nodiscard]] maki::MakiValue maki_config_natives(SkinEngine& engine, std::uint16_t script, std::uint32_t target,
                                                  std::string_view name, std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
