/*
 * Turns a list of plays into one entry per playlist in two passes: the first groups and caps the
 * plays, the second refreshes names and applies the filters. The result keeps the order in which
 * the playlists first appear, so the caller must hand in the plays newest first.
 */
#include "pages/history/played_playlists.h"

#include "library/unicode_text.h"

#include <algorithm>

namespace tolvex::pages {

bool same_playlist(const PlayedFrom& a, const PlayedFrom& b) {
    if (a.kind != b.kind || a.id != b.id)
        return false;
    // The source counts for web playlists alone; two local origins with one id match whatever
    // their sources say.
    return a.kind == PlayedFrom::Kind::Playlist || a.source == b.source;
}

std::vector<PlaylistPlayed> playlists_played(const std::vector<Play>& plays, std::string_view search_text,
                                             std::string_view source_filter, const PlaylistName& name_of) {
    std::vector<PlaylistPlayed> entries;
    for (const Play& play : plays) {
        if (play.hidden || !play.origin)
            continue;
        const auto known = std::find_if(entries.begin(), entries.end(), [&](const PlaylistPlayed& entry) {
            return same_playlist(entry.origin, *play.origin);
        });
        // The entry keeps its first play; an older one can only supply a missing cover.
        if (known != entries.end()) {
            if (!known->cover && play.track.artwork)
                known->cover = play.track.artwork;
            continue;
        }
        // A thirteenth playlist is skipped without ending the loop, as later plays may still fill
        // covers.
        if (entries.size() < MAX_PLAYED_PLAYLISTS)
            entries.push_back({play, *play.origin, play.track.artwork});
    }
    const std::string needle = library::lower_case(search_text);
    std::vector<PlaylistPlayed> kept;
    for (PlaylistPlayed& entry : entries) {
        if (entry.origin.kind == PlayedFrom::Kind::Playlist) {
            const auto name = name_of(entry.origin.id);
            if (!name)
                continue;
            // Set before the search below, so the text is matched against the current name.
            entry.origin.name = *name;
        }
        if (source_filter != "all" && source_filter != "tolvex" &&
            (entry.origin.kind != PlayedFrom::Kind::Remote || entry.origin.source != source_filter))
            continue;
        if (!needle.empty() && library::lower_case(entry.origin.name).find(needle) == std::string::npos)
            continue;
        kept.push_back(std::move(entry));
    }
    return kept;
}

}  // namespace tolvex::pages
