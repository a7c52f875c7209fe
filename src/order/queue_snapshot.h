#pragma once
// The play queue as the queue lists show it: a copy in which every repeat of a track carries a suffix,
// so each entry has an id of its own for row keys, the selection, drags and reordering. The first entry
// of an id keeps it; the second becomes id + U+0001 + "1", the third id + U+0001 + "2", and so on.
// Engine thread only (reads the player store, which stops with "player::init runs in the root").

#include "persist/track.h"

#include <vector>

namespace tolvex::order {

// The queue's ids made unique as above; the other fields are copied as they are.
[[nodiscard]] std::vector<Track> mark_repeats(std::vector<Track> tracks);

// mark_repeats of the player's queue; a tracked read (a memo of a queue page follows the queue).
[[nodiscard]] std::vector<Track> queue_tracks_snapshot();
[[nodiscard]] std::vector<Track> queue_tracks_snapshot_untracked();

}  // namespace tolvex::order
