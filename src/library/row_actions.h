#pragma once
// The data side of the track row menu's "add to a local playlist" entries: one entry per local playlist,
// labelled "Add to NAME", and the press action that adds the row's track and tells the user when it
// was added. Adding cannot fail for the user: a track already in the playlist, or a playlist deleted
// after the menu was built, simply adds nothing and shows nothing.
// Engine thread only.

#include "persist/track.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

struct PlaylistMenuEntry {
    std::string playlist_id;
    std::string label;  // the text of "tracks.add_to" with `name`

    bool operator==(const PlaylistMenuEntry&) const = default;
};

// One entry per local playlist, in the library's order; subscribes to the playlists.
[[nodiscard]] std::vector<PlaylistMenuEntry> add_to_playlist_menu();

// The press action of one entry, with the row's track as read (untracked) at the press: no track does
// nothing; otherwise add_to_playlist, and the success toast "tracks.added_to_playlist" when it added one.
void add_row_track_to_playlist(std::string_view playlist_id, const std::optional<Track>& row_track);

}  // namespace tolvex::library
