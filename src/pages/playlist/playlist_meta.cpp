/*
 * Turns track durations into a clock text and joins it to the translated track count.
 */
#include "pages/playlist/playlist_meta.h"

#include "framework/i18n/translate.h"

#include <cstdio>

namespace tolvex::pages {

namespace {

constexpr std::uint64_t HOUR_MS = 3'600'000;

std::string two_digits(std::uint64_t value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

std::string playlist_duration_text(std::uint64_t total_ms) {
    // Integer division drops the part second, and % 60 leaves out full hours: 3,725,900 ms is 62
    // minutes, so 2 here, with 5 seconds, and the result is 1:02:05. Without hours the minutes are
    // not padded: 125,000 ms gives 2:05.
    const std::uint64_t minutes = (total_ms / 60'000) % 60;
    const std::string seconds = two_digits((total_ms / 1000) % 60);
    if (total_ms >= HOUR_MS)
        return std::to_string(total_ms / HOUR_MS) + ":" + two_digits(minutes) + ":" + seconds;
    return std::to_string(minutes) + ":" + seconds;
}

std::string playlist_summary_text(const std::vector<Track>& tracks) {
    std::uint64_t total = 0;
    for (const Track& track : tracks)
        total += track.duration_ms.value_or(0);
    return framework::i18n::tr_count("playlists.count", static_cast<std::int64_t>(tracks.size())) + " \u00b7 " +
           playlist_duration_text(total);
}

}  // namespace tolvex::pages
