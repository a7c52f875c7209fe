#include "player/host/session_driver.h"

#include "framework/reactive/batch.h"
#include "framework/tasks/spawn.h"
#include "player/session/playback_session.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"

namespace tolvex::player {

namespace reactive = framework::reactive;

framework::reactive::Effect create_session_driver() {
    return reactive::create_effect([] {
        const Player& p = use_player();
        p.generation.track();
        reactive::untrack([&] {
            if (p.status.get_untracked() == PlaybackStatus::Stopped)
                return;
            auto track = current_track_untracked();
            if (!track)
                return;
            // Spawned under this effect: its next run, or its disposal, cancels the session first.
            framework::tasks::spawn_local(open_item(std::move(*track)));
        });
    });
}

}  // namespace tolvex::player
