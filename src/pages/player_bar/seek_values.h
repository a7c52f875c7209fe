#pragma once
// What the seek row and the bar's progress line show of the player: whether the current item is a radio
// station (a stream with no end gets the live badge in place of the seek slider while it is on the air,
// an empty space while it is not), the elapsed and total
// times (m:ss below an hour, h:mm:ss from an hour on; "–:––" while the total is not known, nothing for a
// radio station), the playing position as a fraction of the duration, and the position as a screen
// reader reads it.
// Engine thread only; every reader is tracked, so texts and styles built on them follow the player.

#include "framework/ui/element/accessibility.h"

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
// A radio item that is on the air: loading or playing. A station that failed, stopped or paused is not
// live, though it stays the current item.
[[nodiscard]] bool is_live_radio_item();

[[nodiscard]] std::string elapsed_text();
[[nodiscard]] std::string duration_text();

// Position over duration in single precision, capped at 1; 0 while the duration is absent or 0.
[[nodiscard]] float progress_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms);
// The same for the player's current position and duration (tracked).
[[nodiscard]] float playing_progress_fraction();

// What a screen reader reads of the seek slider (tracked): the position in seconds within the duration,
// in steps of SEEK_READING_STEP_S, and in words, "0:18 of 3:00" (the total "–:––" while it is not known).
inline constexpr double SEEK_READING_STEP_S = 5.0;
[[nodiscard]] framework::ui::AccessibleValue position_reading();
// A position in seconds a screen reader asks for: sought within the duration; nothing while it is not known.
void seek_to_reading(double seconds);

}  // namespace tolvex::pages
