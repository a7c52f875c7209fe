#pragma once
// The history's side of recording a play: the player's record_play hands over the item it kept when it
// made the item current, the first time that item reaches "playing", and this puts one Play for it at
// the front of the history. The player owns the status and the kept play and calls this directly (the
// history sits below the player).
// Engine thread only.

#include "persist/track.h"

#include <optional>

namespace tolvex::history {

// Puts at the front of the history (at most 2000 plays kept) and saves a play with: a key from new_id,
// the track with its row-id suffix cut, `at_ms` the wall clock, `in_app` true, `day_only` false, no
// `source_ms`, not hidden, the given origin.
void record_started_play(const Track& track, const std::optional<PlayedFrom>& origin);

}  // namespace tolvex::history
