/*
 * Turns button presses into player store calls, choosing the call from the playback status at the
 * moment of the press. Eject instead runs a coroutine that waits for the import, then shows the
 * error or hands the tracks to the player.
 */
#include "pages/classic/classic_transport.h"

#include "framework/reactive/batch.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "library/import.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"

namespace tolvex::pages::classic {

namespace tasks = framework::tasks;
using player::PlaybackStatus;

namespace {

// Read untracked, so a press handled inside a tracking scope does not subscribe that scope to the
// status.
PlaybackStatus status_now() {
    return framework::reactive::untrack([] { return player::read_playback_status(); });
}

tasks::Task<void> eject_task() {
    auto imported = co_await library::import_audio_files();
    if (!imported) {
        kit::toast_error(imported.error());
        co_return;
    }
    if (!imported->tracks.empty())
        player::play_tracks(std::move(imported->tracks), 0, std::nullopt);
}

}  // namespace

void play_or_restart() {
    if (status_now() == PlaybackStatus::Playing)
        player::seek_to(0);
    else
        player::play();
}

// Paused is the one status that leads to play; any other goes to pause.
void pause_or_resume() {
    if (status_now() == PlaybackStatus::Paused)
        player::play();
    else
        player::pause();
}

void next_by_hand() {
    player::next_track(player::NextCause::UserSkip);
}

void eject_files() {
    (void)tasks::spawn_local(eject_task());
}

}  // namespace tolvex::pages::classic
