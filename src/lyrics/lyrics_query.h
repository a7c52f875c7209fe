#pragma once
// The query a lyrics lookup sends: the track's title cleaned of bracketed and trailing noise ("(Official
// Video)", " - Live at ..."), its artist cleaned of channel suffixes (" - Topic", "VEVO"), a YouTube title
// split into artist and title, the request addresses, and the choice of one search hit. Titles and
// artists come from tags and web pages, so each is cut to a byte budget before it is cleaned.
// Pure functions; any thread.

#include "framework/json/error.h"
#include "persist/track.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::lyrics {

using tolvex::Track;

inline constexpr std::array<std::string_view, 12> LYRICS_NOISE_WORDS = {
    "official", "video", "audio", "lyric", "visualizer", "hd", "4k", "remaster", "live", "mv", "m/v", "explicit"};

// A query value (title, artist, album) longer than this is cut before cleaning; real ones are far shorter.
inline constexpr std::size_t MAX_QUERY_VALUE_BYTES = 512;

[[nodiscard]] std::string clean_lyrics_title(std::string_view title);
[[nodiscard]] std::string clean_lyrics_artist(std::string_view artist);

struct LyricsQuery {
    std::string title;
    std::string artist;

    bool operator==(const LyricsQuery&) const = default;
};

// For a "youtube" track: "Artist - Title" (or with an en dash) becomes its two parts, unless the right
// part is the artist already, then the left part is the title.
[[nodiscard]] LyricsQuery split_youtube_title(LyricsQuery cleaned);

// The cleaned (and, for YouTube, split) title and artist of a track.
[[nodiscard]] LyricsQuery lyrics_query_of(const Track& track);

// The percent-encoded form of one query value.
[[nodiscard]] std::string encode_query_value(std::string_view value);

// base + "/get?..." with album and duration when the track has them.
[[nodiscard]] std::string exact_match_address(std::string_view base, const LyricsQuery& query, const Track& track);
// base + "/search?track_name=...&artist_name=..."
[[nodiscard]] std::string search_address(std::string_view base, const LyricsQuery& query);
// base + "/search?q=..." (the title alone, for a track without an artist)
[[nodiscard]] std::string free_search_address(std::string_view base, std::string_view title);

// The search entry to read: entries more than 8 s away from the track's duration are left out; then one
// with synced lyrics beats one without, and a closer duration beats a farther one (tenths of a second);
// on a tie the earlier entry wins. Nothing when `entries` is no array or nothing is left.
[[nodiscard]] std::optional<framework::json::Value> pick_search_hit(const framework::json::Value& entries,
                                                                    std::optional<std::uint64_t> duration_ms);

}  // namespace tolvex::lyrics
