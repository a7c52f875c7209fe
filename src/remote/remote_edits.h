#pragma once
// Changing the tracks of a playlist that lives on a web service, keeping the opened copy in the store
// in step: an addition is sent first and, once the service took it, the opened copy (if any) is loaded
// again; a removal shows at once in the opened copy and is put back when the service refuses it.
// Success and failure reach the user as toasts. Also the two small row actions beside them.
// Engine thread only; the service calls are local tasks of the root owner.

#include "persist/track.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::remote {

// Sends the tracks of the playlist's own source (the others are dropped; none left sends nothing) to
// the plug-in's add operation. Success: the toast "playlists.added_to" with the name, and a forced
// reload when the store holds an opened entry of that playlist (in any state). Failure: an error toast
// with the plug-in's text; the store is untouched.
void add_to_remote_playlist(std::string_view source_id, std::string_view playlist_id, std::string_view name,
                            std::vector<Track> tracks);

// Removes at once, from the opened copy when it is loaded, every track matching a given one by id and
// entry (both absent, or equal), and sets its count to the tracks left; then asks the plug-in. On
// failure the entry goes back to the state it had when the removal started, and an error toast shows.
void remove_from_remote_playlist(std::string_view source_id, std::string playlist_id, std::vector<Track> tracks);

// The row action of one web playlist: adds the row's track (none gives an empty list, which sends
// nothing).
void add_track_to_remote_playlist(std::string_view source_id, std::string_view playlist_id, std::string_view name,
                                  const std::optional<Track>& row_track);

// Gives every record of the playlist in the source's loaded list, and its opened copy when loaded, the
// name; other states are left alone. A rename shows at once this way, and a refused one is undone with it.
void rename_in_remote_store(std::string_view source_id, std::string_view playlist_id, const std::string& name);

// The row action "tracks.save_to_library": adds the row's track to the library and shows "tracks.saved"
// when it was new there.
void save_track_to_library(const std::optional<Track>& row_track);

}  // namespace tolvex::remote
