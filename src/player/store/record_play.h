#pragma once
// record_play: the one way the playback side sets the player's status. The first time an item reaches
// playing, the play that was kept when it was made current is handed to the history (once: later
// resumes find nothing pending), then the status is set, then a pending seek (a seek made while stopped,
// or the kept start-up position) is applied. Any other status is only set.
// The history puts the play at the front of its list (history::record_started_play).
// Engine thread only.

#include "player/store/player_types.h"

namespace tolvex::player {

void record_play(PlaybackStatus status);

}  // namespace tolvex::player
