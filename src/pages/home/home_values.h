#pragma once
// What the home page derives from the stores: the greeting by the local hour (morning from 05:00, afternoon
// from 12:00, evening from 18:00 until 04:59), the songs played last (newest first, each song once, at
// most 12, hidden plays left out), and a glance at the library: its sources and the songs added last
// (greatest added time first, ties in library order, at most 12).
// Pure functions; any thread.

#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::pages {

inline constexpr std::size_t HOME_SHELF_LIMIT = 12;

// "home.morning", "home.afternoon" or "home.evening" for the wall instant in a zone `utc_offset_seconds`
// east of UTC.
[[nodiscard]] std::string_view greeting_key(std::int64_t wall_ms, std::int32_t utc_offset_seconds);

// `plays` newest first (as the history gives them): the distinct tracks of the plays that are not hidden.
[[nodiscard]] std::vector<Track> recently_played_from(const std::vector<Play>& plays);

// What the home page shows of the whole library, taken in one walk at every start: the distinct sources
// of its tracks (in byte order), and its tracks by added time, newest first, stable, cut to 12 (only those
// 12 are copied). Uses framework::core::in_parallel, so it must not run inside a piece of it.
struct LibraryGlance {
    std::vector<std::string> sources;
    std::vector<Track> recently_added;

    bool operator==(const LibraryGlance&) const = default;
};
[[nodiscard]] LibraryGlance glance_at_library(const std::vector<Track>& library);

}  // namespace tolvex::pages
