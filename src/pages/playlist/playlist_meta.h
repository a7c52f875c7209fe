#pragma once
// The meta line under a playlist's title: its count of tracks and their total time, "12 tracks · 37:00".
// Under an hour the time is minutes and seconds (0:45, 59:59); from an hour on, hours, minutes and
// seconds (1:00:00). A track without a duration counts in the number and adds nothing to the time.
// Engine thread only (the count is translated).

#include "persist/track.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::pages {

[[nodiscard]] std::string playlist_duration_text(std::uint64_t total_ms);
[[nodiscard]] std::string playlist_summary_text(const std::vector<Track>& tracks);

}  // namespace tolvex::pages
