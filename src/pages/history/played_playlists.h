#pragma once
// The playlists the history's plays were started from, for the history page's "Playlists played" row:
// walking the plays from the newest, one entry per playlist (two origins name one playlist when both are
// local playlists with one id, or both web playlists with one source and id; names are not compared),
// at most 12, each with the newest visible play started from it and, as its cover, the artwork of the
// newest such play whose track has one. Then a local playlist that no longer exists is dropped and one
// that was renamed shows its current name; the source filter keeps only that source's web playlists
// ("all" and "tolvex" keep every entry); the search text keeps the entries whose lower-cased name holds
// it. The 12 are chosen before the filters, so a filter can leave fewer cards than the history has.
// Pure (the library lookup is handed in); any thread.

#include "persist/track.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::pages {

inline constexpr std::size_t MAX_PLAYED_PLAYLISTS = 12;

struct PlaylistPlayed {
    Play play;
    PlayedFrom origin;
    std::optional<std::string> cover;

    bool operator==(const PlaylistPlayed&) const = default;
};

// The current name of a local playlist, none when it no longer exists.
using PlaylistName = std::function<std::optional<std::string>(const std::string& playlist_id)>;

[[nodiscard]] bool same_playlist(const PlayedFrom& a, const PlayedFrom& b);

[[nodiscard]] std::vector<PlaylistPlayed> playlists_played(const std::vector<Play>& plays, std::string_view search_text,
                                                           std::string_view source_filter, const PlaylistName& name_of);

}  // namespace tolvex::pages
