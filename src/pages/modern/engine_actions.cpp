/*
 * Turns a skin's requests into calls on the player, the settings, the shell and the toasts,
 * through one switch that keeps no state of its own. Requests whose effect depends on the present
 * state, such as play, pause and repeat, go through helpers that read it first. Skin numbers are
 * clamped and scaled to the settings' ranges on the way. The equalizer requests share one writer,
 * so each change is stored before it is remembered for the current track.
 */
#include "pages/modern/engine_actions.h"

#include "framework/reactive/batch.h"
#include "kit/toast/toast_host.h"
#include "pages/classic/classic_actions.h"
#include "pages/modern/page_tasks.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "settings/track_eq_rules.h"
#include "shell/navigation.h"
#include "wiring/root_wiring.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace tolvex::pages::modern {

namespace {

using wal::engine::EngineAction;
using wal::engine::EngineActionKind;

// How many steps the repeat cycle can take to reach any mode.
constexpr int MAX_REPEAT_STEPS = 3;

// The hook may be unset; then nothing happens.
void focus_app_window() {
    if (const auto& show = wiring::root_wiring().show_app_window)
        show();
}

// While playing, this starts the track over from 0; while paused, it resumes. Stopped and loading
// go on to the queue below.
void start_playback() {
    switch (player::read_playback_status()) {
        case player::PlaybackStatus::Playing:
            player::seek_to(0);
            return;
        case player::PlaybackStatus::Paused:
            player::play();
            return;
        case player::PlaybackStatus::Stopped:
        case player::PlaybackStatus::Loading:
            break;
    }
    // An empty queue has nothing to start, so play asks for files just as eject does. Past this
    // point the queue has at least one entry, which makes the fallback index 0 valid.
    if (player::queue_len_untracked() == 0) {
        spawn_open_files_task();
        return;
    }
    player::play_index(player::read_current_queue_index().value_or(0));
}

// A second pause request resumes. Stopped and loading are ignored, so pause cannot start a track.
void toggle_pause() {
    switch (player::read_playback_status()) {
        case player::PlaybackStatus::Paused:
            player::play();
            return;
        case player::PlaybackStatus::Playing:
            player::pause();
            return;
        case player::PlaybackStatus::Stopped:
        case player::PlaybackStatus::Loading:
            return;
    }
}

// The equalizer writers: the one field, saved; then the curve is remembered for the track under auto.
void write_eq(const std::function<void(settings::Eq&)>& change) {
    // The settings must hold the new curve before the next call, which is handed the track but not
    // the curve.
    settings::update_settings([&change](settings::Settings& s) { change(s.eq); });
    settings::remember_track_eq(player::current_track_untracked());
}

// The mode is reached by stepping the cycle, with a check before each step. If the wanted mode is
// two steps ahead, the loop steps twice and returns at the third check; if it is already set,
// nothing is written.
void set_repeat(std::int32_t value) {
    const settings::Repeat wanted = repeat_from_skin(value);
    for (int step = 0; step < MAX_REPEAT_STEPS; ++step) {
        if (settings::read_repeat_setting() == wanted)
            return;
        settings::cycle_repeat_setting();
    }
}

}  // namespace

settings::Repeat repeat_from_skin(std::int32_t value) {
    switch (value) {
        case 0:
            return settings::Repeat::Off;
        case 1:
            return settings::Repeat::All;
        default:
            return settings::Repeat::One;
    }
}

float eq_db_from_skin(std::int32_t value) {
    // 127 gives 12 dB, 64 gives about 6.05 dB, and -128 is first raised to -127, so the lowest
    // level is exactly -12 dB.
    return float(std::clamp(value, -127, 127)) / 127.0f * 12.0f;
}

void run_engine_action(EngineAction action) {
    framework::reactive::untrack([&action] {
        switch (action.kind) {
            case EngineActionKind::Play:
                start_playback();
                break;
            case EngineActionKind::Pause:
                toggle_pause();
                break;
            case EngineActionKind::Stop:
                player::stop_playback();
                break;
            case EngineActionKind::Previous:
                player::previous_track();
                break;
            case EngineActionKind::Next:
                player::next_track(player::NextCause::UserSkip);
                break;
            case EngineActionKind::Eject:
                spawn_open_files_task();
                break;
            case EngineActionKind::Seek:
                // A negative position would wrap to a huge one in the unsigned cast, so it is
                // raised to 0 first.
                player::seek_to(std::uint64_t(std::max(action.value, 0)));
                break;
            case EngineActionKind::SetVolume:
                // The skin's 0..255 becomes 0..1: 51 gives 0.2, and 300 is cut to 255 and gives 1.
                settings::set_volume_setting(float(std::clamp(action.value, 0, 255)) / 255.0f);
                break;
            case EngineActionKind::SetPan:
                // The result runs from -1 to 1, with 0 in the centre.
                settings::set_balance_setting(float(std::clamp(action.value, -127, 127)) / 127.0f);
                break;
            case EngineActionKind::SetEqBand: {
                // A band number past the end lands on the last band, which keeps the index inside
                // the array.
                const auto band = std::size_t(std::min<std::uint64_t>(action.band, settings::BAND_COUNT - 1));
                const float db = eq_db_from_skin(action.value);
                write_eq([band, db](settings::Eq& eq) { eq.bands[band] = db; });
                break;
            }
            case EngineActionKind::SetEqPreamp: {
                const float db = eq_db_from_skin(action.value);
                write_eq([db](settings::Eq& eq) { eq.preamp = db; });
                break;
            }
            case EngineActionKind::SetEqEnabled:
                write_eq([on = action.flag](settings::Eq& eq) { eq.enabled = on; });
                break;
            case EngineActionKind::SetShuffle:
                // The setting is changed by a toggle, so it is called only on a difference; asking
                // twice for shuffle on leaves it on.
                if (settings::read_shuffle_setting() != action.flag)
                    settings::toggle_shuffle_setting();
                break;
            case EngineActionKind::SetRepeat:
                set_repeat(action.value);
                break;
            case EngineActionKind::ClosePlayer:
                classic::close_classic_player();
                break;
            case EngineActionKind::Minimize:
            case EngineActionKind::OpenUrl:
                break;
            case EngineActionKind::ShowMainWindow:
            case EngineActionKind::Menu:
                focus_app_window();
                break;
            case EngineActionKind::ShowLibrary:
                // The route is changed before the window is brought forward.
                shell::navigate(shell::Route(shell::RouteKind::Library));
                focus_app_window();
                break;
            case EngineActionKind::MessageBox:
                // The action is this function's own copy, captured by reference, so its text can
                // be moved out.
                kit::push_toast(kit::ToastKind::Info, std::move(action.text));
                break;
        }
    });
}

}  // namespace tolvex::pages::modern
