#include "pages/home/home_values.h"

#include "framework/core/in_parallel.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace tolvex::pages {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86'400;
constexpr std::int64_t SECONDS_PER_HOUR = 3'600;
// Tracks worth a piece of their own in a glance at the library (some 4 MiB of records).
constexpr std::size_t GLANCE_PIECE_TRACKS = 16'384;

// A track by its added time and its position: the newest first, an earlier position first among equal
// times (what a stable sort keeps).
struct Added {
    std::uint64_t ms;
    std::size_t index;
};

bool newer(const Added& a, const Added& b) {
    if (a.ms != b.ms)
        return a.ms > b.ms;
    return a.index < b.index;
}

// `newest` keeps at most HOME_SHELF_LIMIT, newest first.
void keep_if_newer(std::vector<Added>& newest, const Added& added) {
    if (newest.size() == HOME_SHELF_LIMIT && !newer(added, newest.back()))
        return;
    newest.insert(std::ranges::upper_bound(newest, added, newer), added);
    if (newest.size() > HOME_SHELF_LIMIT)
        newest.pop_back();
}

struct PieceGlance {
    std::set<std::string_view> sources;
    std::vector<Added> newest;
};

// Tracks [first, end) walked from the end, where a library that grows by adding keeps its newest, so
// that most are turned away by one comparison; a stretch of one source costs one comparison a track.
void glance_at_piece(const std::vector<Track>& library, std::size_t first, std::size_t end, PieceGlance& piece) {
    piece.newest.reserve(HOME_SHELF_LIMIT + 1);
    const std::string* previous = nullptr;
    for (std::size_t i = end; i-- > first;) {
        const Track& track = library[i];
        if (!previous || track.source != *previous) {
            previous = &track.source;
            piece.sources.insert(track.source);
        }
        keep_if_newer(piece.newest, {track.added_ms, i});
    }
}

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

LibraryGlance glance_at_library(const std::vector<Track>& library) {
    // In pieces on the start's worker threads: at a start a large library is cold in memory, and one
    // thread walking it waits for memory most of the time.
    // Counted in tracks rather than bytes: only the ratio matters.
    const std::size_t count = framework::core::pieces_for(library.size(), GLANCE_PIECE_TRACKS);
    std::vector<PieceGlance> pieces(count);
    const std::size_t share = library.size() / count;
    framework::core::in_parallel(count, [&](std::size_t k) {
        glance_at_piece(library, k * share, k + 1 == count ? library.size() : (k + 1) * share, pieces[k]);
    });
    std::set<std::string_view> sources;
    std::vector<Added> newest;
    newest.reserve(HOME_SHELF_LIMIT + 1);
    for (const PieceGlance& piece : pieces) {
        sources.insert(piece.sources.begin(), piece.sources.end());
        for (const Added& added : piece.newest)
            keep_if_newer(newest, added);
    }
    LibraryGlance glance;
    glance.sources.assign(sources.begin(), sources.end());
    glance.recently_added.reserve(newest.size());
    for (const Added& added : newest)
        glance.recently_added.push_back(library[added.index]);
    return glance;
}

}  // namespace tolvex::pages
