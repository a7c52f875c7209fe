#pragma once
// The configuration natives (Config, ConfigItem, ConfigAttribute, WinampConfig, WinampConfigGroup): handles that name a
// stored value in the script store under "cfg_<section>_<name>". Each handle-giving call makes a new handle object,
// owned by the calling script; an unknown name gives the int 0. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvex::wal::engine::natives {

// The store key of a configuration value: "cfg_", the section, "_" and the name, both ASCII lower-cased.
[[nodiscard]] std::string config_key_text(std::string_view section, std::string_view name);

// The value stored under a key of a text-keyed table, or none.
[[nodiscard]] std::optional<std::string_view> find_named_entry(const std::map<std::string, std::string>& table,
                                                               std::string_view key);

[[nodiscard]] maki::MakiValue maki_config_natives(SkinEngine& engine, std::uint16_t script, std::uint32_t target,
                                                  std::string_view name, std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine::natives
