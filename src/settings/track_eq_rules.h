#pragma once
// The per-track equalizer with the auto switch on: the curve the user sets while a track plays is
// remembered under the track's id, and put back (preamp and bands only, never `enabled` or `auto`) each
// time that track is opened again. With auto off neither rule does anything, whatever the map holds.
// Engine thread: both read the settings store and the stored map, which is loaded afresh at each use.

#include "persist/track.h"

#include <optional>

namespace tolvex::settings {

// The player calls this each time it opens the current queue item, after resetting its playback state for
// it. With an entry for the track, the settings' preamp and bands take the entry's and are saved.
void apply_track_eq(const std::optional<Track>& current);

// The classic equalizer window and the modern skin page call this after each change of the preamp or a
// band that they already set and saved as settings. Starts from an empty map when the stored one is absent
// or unreadable (that text is copied aside before it is replaced). A map that cannot be read this time is
// left as it is: the curve is kept in memory (and applied from there) and laid over the map once it reads.
void remember_track_eq(const std::optional<Track>& current);

}  // namespace tolvex::settings
