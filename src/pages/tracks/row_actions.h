#pragma once
// What the actions on one track do, for the row menu and the row press: play next, add to the queue,
// a new playlist with the track, save it to the library, remove it from the library, move or remove it
// in a local playlist, remove it from a web playlist, the queue or the history. None asks for confirmation; each
// changes its store through the store's own writers (copy, change, set, save) and reads the stores once, at the press.
// Engine thread only; each stops with the store's fixed message when the root did not make it.

#include "persist/track.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::tracks {

// Plays `track` at once: when the queue holds an entry with its id, the first such entry becomes current
// and starts (the queue keeps its length); otherwise the track is inserted after the current entry (at
// the front when none is current), becomes current and starts.
void play_track_now(Track track);
// The insertion step of play_track_now: inserts at min(position, queue length) and plays it, in one batch.
void insert_next_and_play(Track track, std::uint64_t position);
// Appends the track to the queue (again, when it is queued already); plays it when the queue was empty.
void add_track_to_queue(Track track);

// A new local playlist named after the track's title (the untitled name when it is blank) holding the
// track; then `open_playlist` with its id, when given. Returns the id.
std::string new_playlist_with_track(const Track& track, const std::function<void(const std::string&)>& open_playlist);

// Adds the track to the library; the toast "tracks.saved" when it was not there yet.
void save_track_to_library(Track track);

// Removes these ids from the library: every playlist that lists one keeps a copy of its track, and the
// library and the playlists are saved. A "radio:" id also drops the saved station with that uuid.
void remove_tracks_from_library(std::span<const std::string> ids);

// Removes the entry with this row id (suffix included) from the queue unless it is the current entry;
// the same item stays current. An id the queue list does not show changes nothing.
void remove_row_from_queue(std::string_view row_id);
// Removes queue entry `index` (the current index `current` as read before), in one batch.
void remove_queue_entry(std::uint64_t index, std::optional<std::uint64_t> current);

// Forgets the plays of these history row ids (the key is the text after the last U+0001; ids without
// one name no play): hidden when a web source reported them, removed otherwise; the history is saved.
void remove_history_plays(const std::set<std::string>& row_ids);

}  // namespace tolvex::tracks
