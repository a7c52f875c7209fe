#pragma once
// Play time labels of history rows: "Today 14:32", "Yesterday 09:05", "Wed 21:10" within the last week,
// then a date ("Mar 5" this year, "Dec 24, 2023" before), in the user's local time. A play kept as a day
// only has no time of day, and dates never get one. Every history row carries its own label; there
// are no group headers.
// Engine thread only (reads the framework's clock, its time zone and the history store).

#include "framework/reactive/memo.h"
#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::tracks {

// The label of a play at `at_ms` (ms since 1970, UTC) seen at `now_ms`, with the local offsets valid at
// each instant. Calendar days count: yesterday 23:59 seen at 00:01 is "Yesterday 23:59". A time in the
// future counts as today. A time the calendar cannot hold gives "".
[[nodiscard]] std::string history_date_label_at(std::uint64_t at_ms, bool day_only, std::uint64_t now_ms);
// The same, now from the framework's clock.
[[nodiscard]] std::string history_date_label(std::uint64_t at_ms, bool day_only);

// The label of a history row: the play whose key is the text after the row id's first U+0001, looked
// up in the history without subscribing; "" when the id has no suffix or no play has that key.
[[nodiscard]] std::string played_at_label_of(const std::optional<Track>& row_track);

// A memo of the row's label that follows the row's track (not the history itself).
[[nodiscard]] framework::reactive::Memo<std::string> played_at_label(
    framework::reactive::Memo<std::optional<Track>> row_track);

}  // namespace tolvex::tracks
