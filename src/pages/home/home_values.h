#pragma once
// What the home page derives from the stores: the greeting by the local hour (morning from 05:00, afternoon
// from 12:00, evening from 18:00 until 04:59), the songs played last (newest first, each song once, at
// most 12, hidden plays left out), and the songs added last (greatest added time first, ties in library
// order, at most 12).
// Pure functions; any thread.

#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tolvex::pages {

inline constexpr std::size_t HOME_SHELF_LIMIT = 12;

// "home.morning", "home.afternoon" or "home.evening" for the wall instant in a zone `utc_offset_seconds`
// east of UTC.
[[nodiscard]] std::string_view greeting_key(std::int64_t wall_ms, std::int32_t utc_offset_seconds);

// `plays` newest first (as the history gives them): the distinct tracks of the plays that are not hidden.
[[nodiscard]] std::vector<Track> recently_played_from(const std::vector<Play>& plays);

// The library's tracks by added time, newest first, stable, cut to 12. Only those 12 are copied: the home
// page derives this from the whole library at every start.
[[nodiscard]] std::vector<Track> recently_added_from(const std::vector<Track>& library);

}  // namespace tolvex::pages
