#include "pages/home/home_values.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace tolvex::pages {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86'400;
constexpr std::int64_t SECONDS_PER_HOUR = 3'600;

}  // namespace

std::string_view greeting_key(std::int64_t wall_ms, std::int32_t utc_offset_seconds) {
    const std::int64_t utc_seconds = wall_ms / 1000 - (wall_ms % 1000 < 0 ? 1 : 0);
    const std::int64_t local =
        ((utc_seconds + utc_offset_seconds) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY;
    const std::int64_t hour = local / SECONDS_PER_HOUR;
    if (hour >= 5 && hour <= 11)
        return "home.morning";
    if (hour >= 12 && hour <= 17)
        return "home.afternoon";
    return "home.evening";
}

std::vector<Track> recently_played_from(const std::vector<Play>& plays) {
    std::vector<Track> tracks;
    std::set<std::string, std::less<>> seen;
    for (const Play& play : plays) {
        if (tracks.size() == HOME_SHELF_LIMIT)
            break;
        if (play.hidden || !seen.insert(play.track.id).second)
            continue;
        tracks.push_back(play.track);
    }
    return tracks;
}

std::vector<Track> recently_added_from(const std::vector<Track>& library) {
    // The newest positions first, an earlier position first among equal times (what a stable sort keeps).
    // The times are gathered first, so the sort's many comparisons read one small array rather than a
    // member of tracks scattered over megabytes.
    struct Added {
        std::uint64_t ms;
        std::size_t index;
    };
    std::vector<Added> order;
    order.reserve(library.size());
    for (std::size_t i = 0; i < library.size(); ++i)
        order.push_back({library[i].added_ms, i});
    const auto newer = [](const Added& a, const Added& b) {
        if (a.ms != b.ms)
            return a.ms > b.ms;
        return a.index < b.index;
    };
    const std::size_t kept = std::min(order.size(), HOME_SHELF_LIMIT);
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(), newer);
    std::vector<Track> tracks;
    tracks.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        tracks.push_back(library[order[i].index]);
    return tracks;
}

}  // namespace tolvex::pages
