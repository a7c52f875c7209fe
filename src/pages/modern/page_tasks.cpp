/*
 * A coroutine awaits the import and then either shows its error or starts playback; the spawn
 * function only starts it and returns its handle.
 */
#include "pages/modern/page_tasks.h"

#include "framework/tasks/task.h"
#include "kit/toast/toast_host.h"
#include "library/import.h"
#include "player/store/player_actions.h"

#include <utility>

namespace tolvex::pages::modern {

namespace {

framework::tasks::Task<> open_files_task() {
    auto imported = co_await library::import_audio_files();
    if (!imported) {
        kit::toast_error(std::move(imported.error()));
        co_return;
    }
    if (imported->tracks.empty())
        co_return;
    // Index 0 starts at the first track; the list is moved out of `imported` here.
    player::play_tracks(std::move(imported->tracks), 0, std::nullopt);
}

}  // namespace

framework::tasks::TaskHandle spawn_open_files_task() {
    return framework::tasks::spawn_local(open_files_task());
}

}  // namespace tolvex::pages::modern
