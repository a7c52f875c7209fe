#pragma once
// Loading one compiled script into the engine: the file is read and checked, its classes and methods are
// bound to the built-in tables, its variables, string constants and event handlers are set up, it gets its
// own System object and the objects it declares, and its onScriptLoaded event runs. A script that cannot
// be read adds one error text to the engine and nothing else.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolvex::wal::engine {

inline constexpr std::string_view LOADER_LOG_TARGET = "kyv_app_tolvex::wal::maki";

// The script index of the loaded script, or none (with one error text "<name>: <message>" recorded).
std::optional<std::uint16_t> load_maki_script(SkinEngine& engine, std::string_view name,
                                              std::span<const std::uint8_t> data, std::optional<std::uint32_t> group,
                                              std::string_view param);

}  // namespace tolvex::wal::engine
