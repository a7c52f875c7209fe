#pragma once
// Merging the plays a web service reports into the history. A reported play that the history already
// holds under the same service time is known; one that matches a play made in the program (same track
// of that source, played around that time) marks that play with the service's time; anything else
// becomes a new play not made in the program. Day-only reports get times one minute apart, counting back
// from the previous item, kept within their own day and never later than now.
// Pure functions; any thread.

#include "persist/track.h"
#include "plugins/source/catalogue_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::history {

using plugins::HistoryItem;

inline constexpr std::uint64_t DAY_MS = 86'400'000;
// A timed report matches an in-app play that started at most this long after the reported time...
inline constexpr std::uint64_t MATCH_BEFORE_MS = 60'000;
// ...and at most this long before it, beyond the track's length (or in all, when the length is unknown).
inline constexpr std::uint64_t MATCH_AFTER_END_MS = 900'000;
inline constexpr std::uint64_t MATCH_UNKNOWN_LENGTH_MS = 1'500'000;

// The play's track is of source `source`, and either has the item's id, or (the item's track being of
// that source too) has a non-empty title and, lower-cased, the item's title and artist.
[[nodiscard]] bool same_source_track(std::string_view source, const HistoryItem& item, const Play& play);

struct MergeResult {
    std::vector<Play> plays;  // sorted newest first and cut to 2000 when new plays were made
    std::size_t new_plays = 0;
};

// Merges one source's report (newest first) into `plays` (newest first) at the time `now`; new plays
// get their keys from `make_key`.
[[nodiscard]] MergeResult merge_reported_plays(std::vector<Play> plays, std::string_view source,
                                               const std::vector<HistoryItem>& items, std::uint64_t now,
                                               const std::function<std::string()>& make_key);

}  // namespace tolvex::history
