#include "root/root_hooks.h"

#include "audio/native/engine_slot.h"
#include "audio/stream/stream_thread_yard.h"
#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/task.h"
#include "history/record_play.h"
#include "library/import.h"
#include "library/local_source.h"
#include "player/store/command_queue.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "player/store/queue_edit.h"
#include "player/store/record_play.h"
#include "root/view_wiring.h"
#include "settings/settings_writers.h"
#include "shell/shell_slots.h"
#include "windows/window_store.h"
#include "wiring/root_wiring.h"

#include <expected>
#include <string>
#include <vector>

namespace tolvex::root {

namespace reactive = framework::reactive;
namespace desktop = framework::desktop;
using framework::tasks::Task;

namespace {

Task<std::expected<std::vector<Track>, std::string>> import_for_queue() {
    auto imported = co_await library::import_audio_files();
    if (!imported)
        co_return std::unexpected(imported.error());
    co_return std::move(imported->tracks);
}

void stop_audio_threads() {
    // Stream threads first: they share the audio library that the native engine's shutdown closes.
    audio::shutdown_stream_players();
    audio::shutdown_native_audio();
}

}  // namespace

void register_root_hooks() {
    player::set_play_recorder(history::record_started_play);
    library::set_import_picker([](desktop::PickRequest request, std::function<void(desktop::PickAnswer)> answer) {
        desktop::desktop_services().pick(std::move(request), std::move(answer));
    });
    player::set_audio_import(import_for_queue);
    wiring::fill_root_wiring({
        .show_app_window = windows::show_app_window,
        .queue_tracks = player::read_queue_untracked,
        .send_volume_command = player::send_volume_command,
        .search_local_tracks = library::search_local_tracks,
    });
    // The shortcuts' player side.
    shell::set_playback_shortcuts({.toggle_play = player::toggle_play,
                                   .next_track = [] { player::next_track(false); },
                                   .previous_track = player::previous_track,
                                   .stop_playback = player::stop_playback,
                                   .toggle_player_mode = settings::toggle_player_mode});
    register_player_bar();
    register_route_pages();
    auto& life = desktop::application_life();
    const auto audio_hook = life.add_quit_hook(AUDIO_QUIT_HOOK, stop_audio_threads);

    reactive::on_cleanup([audio_hook] {
        if (desktop::is_core_installed())
            desktop::application_life().remove_quit_hook(audio_hook);
        shell::set_playback_shortcuts({});
        wiring::clear_root_wiring();
        player::set_audio_import({});
        library::set_import_picker({});
        player::set_play_recorder({});
    });
}

}  // namespace tolvex::root
