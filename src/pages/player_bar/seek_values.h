#pragma once
// What the seek row and the bar's progress line show of the player: whether the current item is a radio
// station (a stream with no end gets the live badge in place of the seek slider), the elapsed and total
// times (m:ss below an hour, h:mm:ss from an hour on; "–:––" while the total is not known, nothing for a
// radio station), and the playing position as a fraction of the duration.
// Engine thread only; every reader is tracked, so texts and styles built on them follow the player.

#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::pages {

// An en dash, a colon and two en dashes: a total that is not known yet.
inline constexpr const char* UNKNOWN_TIME_TEXT = "\u2013:\u2013\u2013";

// 0 gives 0:00, 65000 gives 1:05, 3600000 gives 1:00:00.
[[nodiscard]] std::string time_text(std::uint64_t ms);

// True when there is a current track and its source is exactly "radio".
[[nodiscard]] bool is_radio_item();
[[nodiscard]] bool is_not_radio_item();

[[nodiscard]] std::string elapsed_text();
[[nodiscard]] std::string duration_text();

// Position over duration in single precision, capped at 1; 0 while the duration is absent or 0.
[[nodiscard]] float progress_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms);
// The same for the player's current position and duration (tracked).
[[nodiscard]] float playing_progress_fraction();

}  // namespace tolvex::pages
