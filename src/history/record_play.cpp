/*
 * Turns a track that has just started into a new Play, cutting any row-id suffix first, so that
 * replaying from the history page does not store a row's id.
 */
#include "history/record_play.h"

#include "framework/tasks/clock.h"
#include "history/history_store.h"
#include "library/new_id.h"

namespace tolvex::history {

void record_started_play(const Track& track, const std::optional<PlayedFrom>& origin) {
    Play play;
    play.key = library::new_id();
    play.track = strip_id_suffix(track);
    play.at_ms = static_cast<std::uint64_t>(framework::tasks::clock().wall_ms());
    play.day_only = false;
    play.in_app = true;
    play.origin = origin;
    add_play_at_front(std::move(play));
}

}  // namespace tolvex::history
