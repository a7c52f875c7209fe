#pragma once
// record_play: the one way the playback side sets the player's status. The first time an item reaches
// playing, the play that was kept when it was made current is handed to the history (once: later
// resumes find nothing pending), then the status is set, then a pending seek (a seek made while stopped,
// or the kept start-up position) is applied. Any other status is only set.
// The history module registers the recorder that puts the play at the front of its list.
// Engine thread only.

#include "persist/track.h"
#include "player/store/player_types.h"

#include <functional>
#include <optional>

namespace tolvex::player {

using PlayRecorder = std::function<void(const Track& track, const std::optional<PlayedFrom>& origin)>;

// Registers the history's recorder; an empty function unregisters it (plays are then not recorded).
void set_play_recorder(PlayRecorder recorder);

void record_play(PlaybackStatus status);

}  // namespace tolvex::player
