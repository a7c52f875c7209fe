#include "player/store/record_play.h"

#include "history/record_play.h"
#include "player/store/pending_state.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"

namespace tolvex::player {

void record_play(PlaybackStatus status) {
    const Player& player = use_player();
    if (status != PlaybackStatus::Playing) {
        player.status.set(status);
        return;
    }
    // The play first, so the history holds it before anyone sees the status change.
    if (auto pending = take_pending_play(); pending && pending->track)
        history::record_started_play(*pending->track, pending->origin);
    player.status.set(PlaybackStatus::Playing);
    if (auto seek = take_pending_seek())
        seek_to(*seek);
}

}  // namespace tolvex::player
