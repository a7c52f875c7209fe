#include "player/store/kept_pair.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "persist/kept_effects.h"
#include "player/store/pending_state.h"
#include "player/store/player_store.h"

#include <memory>

namespace tolvex::player {

namespace reactive = framework::reactive;

void take_kept_start(const persist::KeptStart& kept, bool has_run_changed_queue) {
    const Player& p = use_player();
    const bool is_stopped = p.status.get_untracked() == PlaybackStatus::Stopped;
    if (!has_run_changed_queue && is_stopped && !kept.queue.empty()) {
        // What the start would have given, had it read both keys.
        reactive::batch([&] {
            p.queue.set(kept.queue);
            p.current.set(kept.current_index);
            p.origin.set(kept.origin);
            p.position_ms.set(kept.position_ms);
            p.duration_ms.set(kept.current_index ? kept.duration_ms : std::nullopt);
        });
        set_pending_seek(kept.pending_seek);
        reset_duration_settled(kept.current_index ? std::optional<Track>(kept.queue[*kept.current_index])
                                                  : std::nullopt);
    }
    // The effects wrote nothing while the pair waited, and an equal value wakes none of them now: the pair as
    // it stands is written here (a text equal to the kept one changes nothing on the disk).
    persist::save_kept_queue_now(p.queue, p.origin);
    persist::save_kept_position_now(p.current, p.position_ms);
}

void take_kept_start_when_read() {
    if (!persist::kept_start_waits())
        return;
    const Player& p = use_player();
    auto has_changed = std::make_shared<bool>(false);
    auto is_first_run = std::make_shared<bool>(true);
    reactive::create_effect([p, has_changed, is_first_run] {
        p.queue.track();
        p.current.track();
        p.origin.track();
        if (!*is_first_run)
            *has_changed = true;
        *is_first_run = false;
    });
    persist::when_kept_start_reads([has_changed](persist::KeptStart kept) { take_kept_start(kept, *has_changed); });
}

}  // namespace tolvex::player
