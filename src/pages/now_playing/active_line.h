#pragma once
// The line of synced lyrics being sung: the player's last reported position, carried forward by the time
// since it was noticed while the player plays or loads (at most 2.5 s, so a player that stops reporting
// cannot run the highlight away), plus 200 ms so a line lights just before it is sung; the last line
// starting at or before that point. Clocks are the platform's monotonic tick clock, so a clock step
// cannot jump the highlight. Pure functions; any thread.

#include "lyrics/lyrics_records.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::pages {

inline constexpr std::uint64_t LYRIC_LEAD_MS = 200;
inline constexpr std::uint64_t MAX_EXTRAPOLATION_MS = 2500;

// The last position the player reported and when (tick clock, ms) it was noticed.
struct PositionSample {
    std::uint64_t position_ms = 0;
    std::uint64_t at_ms = 0;

    bool operator==(const PositionSample&) const = default;
};

enum class PositionFlow : std::uint8_t {
    Moving,  // playing or loading: the position runs on between reports
    Still,   // stopped or paused
};

// A clock reading in whole milliseconds: negative and not-a-number give 0, values past 64 bits the largest.
[[nodiscard]] std::uint64_t clock_ms(double framework_ms);

// The index of the active line, or none (no line starts by then).
[[nodiscard]] std::optional<std::size_t> active_lyric_line(const std::vector<lyrics::LyricLine>& lines,
                                                           const PositionSample& sample, PositionFlow flow,
                                                           std::uint64_t now_ms);

}  // namespace tolvex::pages
