#pragma once
// Writers of the local playlists: create, rename, delete, add tracks, remove tracks, move one track a
// step, reorder, and save the play queue as a playlist. Each takes a copy of the playlist list, changes
// it, sets the signal (an equal list wakes nobody) and saves all playlists, also when nothing changed
// or no playlist has the id: an unknown id is ordinary input, not a failure.
// Engine thread only; stops with "library::init runs in the root" before the store exists.

#include "persist/track.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// A new empty playlist appended at the end; returns its id (new_id). The name is trimmed of Unicode
// White_Space; nothing left gives the text of "playlists.untitled". `created_ms` is the wall clock.
std::string create_playlist(std::string_view name);

// Gives the first playlist with `id` the trimmed name. A blank name changes and saves nothing and
// returns false (the old name stays); otherwise returns true, also when no playlist has the id.
bool rename_playlist(std::string_view id, std::string_view name);

// Removes every playlist with `id`; the others keep their order and the tracks stay in the library.
void delete_playlist(std::string_view id);

// For each track, in order: its id is appended to `track_ids` unless already there (only then it
// counts), and the track to `tracks` unless a track with that id is kept already. Returns the count;
// an unknown playlist id adds nothing and returns 0.
std::size_t add_to_playlist(std::string_view id, std::vector<Track> tracks);

// Removes every entry of `track_ids` and every kept track whose id is one of `track_ids`.
void remove_from_playlist(std::string_view id, std::span<const std::string> track_ids);

// Swaps the first entry equal to `track_id` with its neighbour `step` places away (-1 up, +1 down);
// nothing moves when that place is outside the list. `tracks` keeps its order.
void move_in_playlist(std::string_view id, std::string_view track_id, int step);

// A new order of the playlist's `track_ids`, by the rule of apply_order; `tracks` keeps its order.
void reorder_playlist(std::string_view id, std::span<const std::string> order);

// Saves the player's queue (the root's wiring: queue_tracks) as a new playlist named with
// "winamp.saved_list_name" and shows the success toast "winamp.list_saved". An empty queue does nothing.
void save_queue_as_playlist();

}  // namespace tolvex::library
