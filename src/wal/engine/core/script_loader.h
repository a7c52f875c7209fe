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
#include <vector>

namespace tolvex::wal::engine {

inline constexpr std::string_view LOADER_LOG_TARGET = "kyv_app_tolvex::wal::maki";

// When a script's onScriptLoaded runs: at once, or when its group is first placed under a shown parent
// (a group a script made with newGroup hangs under a hidden holder until init moves it; its scripts look
// for their objects in the layout, so they start only there).
enum class LoadEvent : std::uint8_t { Now, WhenPlaced };

// The script index of the loaded script, or none (with one error text "<name>: <message>" recorded).
std::optional<std::uint16_t> load_maki_script(SkinEngine& engine, std::string_view name,
                                              std::span<const std::uint8_t> data, std::optional<std::uint32_t> group,
                                              std::string_view param, LoadEvent load_event = LoadEvent::Now);

// Starts the scripts waiting for the placement of an object of `placed` (an object id list, any order):
// onScriptLoaded, then the XUI parameters they were given, script by script in load order.
void start_placed_scripts(SkinEngine& engine, const std::vector<std::uint32_t>& placed);

}  // namespace tolvex::wal::engine
