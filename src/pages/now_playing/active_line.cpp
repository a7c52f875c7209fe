/*
 * Works out which lyric line to light from a position sample and the current tick time.
 */
#include "pages/now_playing/active_line.h"

#include <algorithm>
#include <limits>

namespace tolvex::pages {

std::uint64_t clock_ms(double framework_ms) {
    // Written as a negated test so that not-a-number lands here too.
    if (!(framework_ms > 0.0))
        return 0;
    if (framework_ms >= 18446744073709551616.0)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(framework_ms);
}

std::optional<std::size_t> active_lyric_line(const std::vector<lyrics::LyricLine>& lines, const PositionSample& sample,
                                             PositionFlow flow, std::uint64_t now_ms) {
    std::uint64_t position = sample.position_ms;
    if (flow == PositionFlow::Moving) {
        const std::uint64_t elapsed = now_ms > sample.at_ms ? now_ms - sample.at_ms : 0;
        position += std::min(elapsed, MAX_EXTRAPOLATION_MS);
    }
    const std::uint64_t target = position + LYRIC_LEAD_MS;
    // Going backwards finds the last line of several with equal times. Position 10000 noticed at
    // 5000 and read at 5400 while moving gives a target of 10600.
    for (std::size_t i = lines.size(); i > 0; --i)
        if (lines[i - 1].time_ms <= target)
            return i - 1;
    return std::nullopt;
}

}  // namespace tolvex::pages
