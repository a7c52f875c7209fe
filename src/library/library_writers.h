#pragma once
// Writers of the library list: adding tracks (each id once), removing tracks (the playlists that name
// them keep a copy, so they can still play them), putting tracks in a new order, and a track's length
// as playing it found it (in every list that holds the track).
// Each takes a copy of the list, changes it, sets the signal (an equal list wakes nobody) and saves.
// Engine thread only; stops with "library::init runs in the root" before the store exists.

#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// Appends, in order, each track whose id is neither in the library nor among the tracks appended
// before it in this call; returns how many were appended. Sets the list and saves, also when nothing
// was appended.
std::size_t add_to_library(std::vector<Track> tracks);

// Removes every library track whose id is one of `ids`. First, each playlist that names such an id in
// `track_ids` but keeps no copy of it in `tracks` gets a copy of the first library track with that id.
// Sets the playlists, then the library; saves the library, then the playlists.
void remove_from_library(std::span<const std::string> ids);

// A new order for the library tracks named in `order`: their positions (ascending) receive, one by one,
// the first library track of each id of `order` (ids the library lacks are skipped); tracks not named
// keep their places. Sets the list and saves, also when nothing moved.
void reorder_library(std::span<const std::string> order);

// The length that playing the track found, in place of the one its tags gave: every record of the track
// with `id` gets `duration_ms`: the library's tracks, the copies the playlists keep, and the folder scan's
// found tracks (saved under "tolvex.local.found"). Each list is set and saved only when a track in it changed.
void set_track_duration(std::string_view id, std::uint64_t duration_ms);

}  // namespace tolvex::library
