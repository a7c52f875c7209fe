#pragma once
// The source generation table: for each web source, how many web sessions of it were opened on this
// thread. A web session keeps its number; 300 ms after it ends, its delayed pause pauses the source's page
// only when no newer session of the same source started meanwhile, so a page left for another source is
// paused and a page left for the next item of the same source is not.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace tolvex::player {

inline constexpr std::chrono::milliseconds DELAYED_PAUSE_WAIT{300};

// Raises the source's count (an absent source starts at 0) and returns the new value.
[[nodiscard]] std::uint64_t open_source_generation(std::string_view source_id);
[[nodiscard]] std::uint64_t source_generation(std::string_view source_id);

// Starts the delayed pause under the root owner, so it outlives the session that ended. Does nothing
// while the executor or the root is going away (the program is ending).
void spawn_delayed_pause(const plugins::SourcePlugin& plugin, std::uint64_t generation);

}  // namespace tolvex::player
