#include "root/root_hooks.h"

#include "audio/native/engine_slot.h"
#include "audio/stream/stream_thread_yard.h"
#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "library/local_search.h"
#include "library/local_source.h"
#include "persist/kept_effects.h"
#include "persist/unread_records.h"
#include "player/store/command_queue.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "radio/radio_tracks.h"
#include "windows/window_store.h"
#include "wiring/root_wiring.h"

namespace tolvex::root {

namespace reactive = framework::reactive;
namespace desktop = framework::desktop;

namespace {

// The last seconds of playback since the latest 5-second checkpoint, kept before the player stops.
void keep_the_position() {
    const auto& p = player::use_player();
    persist::save_kept_position_now(p.current, p.position_ms);
}

void stop_audio_threads() {
    // Stream threads first: they share the audio library that the native engine's shutdown closes.
    audio::shutdown_stream_players();
    audio::shutdown_native_audio();
}

}  // namespace

void register_root_wiring() {
    // The one place the record is filled: each field names the function that answers its call.
    wiring::fill_root_wiring({
        .show_app_window = windows::show_app_window,
        .queue_tracks = player::read_queue_untracked,
        .send_volume_command = player::send_volume_command,
        .search_local_tracks = library::search_local_tracks,
        .search_radio_tracks = radio::search_radio_tracks,
        .saved_station_tracks = radio::saved_station_tracks,
        .report_station_track_click = radio::report_station_track_click,
    });
    // The hooks run last-added first.
    auto& life = desktop::application_life();
    const auto position_hook = life.add_quit_hook(POSITION_QUIT_HOOK, keep_the_position);
    const auto records_hook = life.add_quit_hook(UNREAD_RECORDS_QUIT_HOOK, persist::read_awaited_records_now);
    const auto audio_hook = life.add_quit_hook(AUDIO_QUIT_HOOK, stop_audio_threads);

    reactive::on_cleanup([position_hook, records_hook, audio_hook] {
        if (desktop::is_core_installed()) {
            desktop::application_life().remove_quit_hook(position_hook);
            desktop::application_life().remove_quit_hook(records_hook);
            desktop::application_life().remove_quit_hook(audio_hook);
        }
        wiring::clear_root_wiring();
    });
}

}  // namespace tolvex::root
