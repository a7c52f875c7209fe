/*
 * Works out where a span of pixels is cut into strips, first evenly, then from measured costs.
 * Both functions keep no state, so the caller carries the cuts and costs from one call to the
 * next.
 */
#include "framework/ui/canvas/strip_cuts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace framework::ui::canvas {

std::vector<int> even_cuts(int length, int count) {
    count = std::max(count, 1);
    std::vector<int> cuts(static_cast<std::size_t>(count) + 1);
    // The product is widened first, as it could overflow an int; 10 pixels in 3 strips give 0, 3,
    // 6, 10.
    for (int i = 0; i <= count; ++i)
        cuts[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long long>(length) * i / count);
    return cuts;
}

std::vector<int> balanced_cuts(const std::vector<int>& cuts, const std::vector<double>& costs, int min_width) {
    const std::size_t count = costs.size();
    if (count < 2 || cuts.size() != count + 1)
        return cuts;
    double total = 0;
    for (const double cost : costs) {
        if (!std::isfinite(cost) || cost < 0)
            return cuts;
        total += cost;
    }
    if (!(total > 0))
        return cuts;
    const int length = cuts.back() - cuts.front();
    // Capped at the even share, so that all strips fit.
    min_width = std::min(min_width, length / static_cast<int>(count));
    std::vector<int> next = cuts;
    std::size_t strip = 0;
    double before = 0;  // the cost of the strips left of `strip`
    for (std::size_t k = 1; k < count; ++k) {
        // Where the cost reaches its k-th share, by the costs spread evenly within each strip.
        const double share = total * static_cast<double>(k) / static_cast<double>(count);
        // Shares rise with k, so strip and before carry on from the previous cut.
        while (strip + 1 < count && before + costs[strip] < share) {
            before += costs[strip];
            ++strip;
        }
        const double within = costs[strip] > 0 ? (share - before) / costs[strip] : 0.5;
        const double ideal =
            cuts[strip] + std::clamp(within, 0.0, 1.0) * static_cast<double>(cuts[strip + 1] - cuts[strip]);
        // Cuts 0, 50, 100 with costs 3 and 1: the share 2 lies at 33.3, so the cut moves to 42.
        const int halfway = static_cast<int>(std::lround((cuts[k] + ideal) / 2));
        const int lowest = next[k - 1] + min_width;
        const int highest = cuts.back() - static_cast<int>(count - k) * min_width;
        // The inner max keeps clamp's bounds in order.
        next[k] = std::clamp(halfway, lowest, std::max(lowest, highest));
    }
    return next;
}

}  // namespace framework::ui::canvas
