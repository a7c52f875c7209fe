/*
 * Carries out the presses of the classic player by changing single settings fields through
 * update_settings, showing a toast, or closing the player. The next-value rules for scale and
 * visualiser mode are plain functions kept apart from the writes. Closing goes in steps:
 * close_classic_player spawns a task, the task yields once, and close_now then looks at the main
 * window and either switches the player or asks to quit.
 */
#include "pages/classic/classic_actions.h"

#include "framework/desktop/app_core.h"
#include "framework/desktop/window_registry.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_writers.h"

#include <cmath>

namespace tolvex::pages::classic {

namespace fw = framework;
using settings::Settings;
using settings::VisMode;

void toggle_main_shade() {
    settings::update_settings([](Settings& s) { s.winamp.main_shaded = !s.winamp.main_shaded; });
}

void toggle_always_on_top() {
    settings::update_settings([](Settings& s) { s.winamp.always_on_top = !s.winamp.always_on_top; });
}

void toggle_time_remaining() {
    settings::update_settings([](Settings& s) { s.winamp.time_remaining = !s.winamp.time_remaining; });
}

void toggle_show_eq() {
    settings::update_settings([](Settings& s) { s.winamp.show_eq = !s.winamp.show_eq; });
}

void toggle_show_playlist() {
    settings::update_settings([](Settings& s) { s.winamp.show_playlist = !s.winamp.show_playlist; });
}

void toggle_repeat_setting() {
    // The classic toggle knows two states: a repeat of one track also turns it off.
    settings::update_settings([](Settings& s) {
        s.repeat = s.repeat == settings::Repeat::Off ? settings::Repeat::All : settings::Repeat::Off;
    });
}

void show_about_toast() {
    kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("settings.about"));
}

// Any scale from 2 up counts as doubled: 1.5 goes to 2, while 2 and 3 go to 1.
float double_size_after(float scale) {
    return scale >= 2.0f ? 1.0f : 2.0f;
}

// Works on the value inside the update, so it needs no earlier read that could be out of date.
void toggle_double_size() {
    settings::update_settings([](Settings& s) { s.winamp_scale = double_size_after(s.winamp_scale); });
}

VisMode next_vis_mode(VisMode mode) {
    switch (mode) {
        case VisMode::Spectrum:
            return VisMode::Oscilloscope;
        case VisMode::Oscilloscope:
            return VisMode::Off;
        // Breaks to the return after the switch, which also gives Spectrum for a value outside the
        // enumerators.
        case VisMode::Off:
            break;
    }
    return VisMode::Spectrum;
}

void cycle_vis_mode() {
    settings::update_settings([](Settings& s) { s.winamp.vis = next_vis_mode(s.winamp.vis); });
}

void set_vis_mode(VisMode mode) {
    settings::update_settings([mode](Settings& s) { s.winamp.vis = mode; });
}

bool app_window_in_view() {
    return fw::reactive::untrack([] {
        const auto main = fw::desktop::main_window();
        // Without an open main window there is no visibility to ask for; the answer is true
        // because false would make close_now quit.
        if (!main || !main->is_open())
            return true;
        switch ((*main)->visibility()) {
            case fw::desktop::WindowVisibility::Hidden:
                return false;
            // A closed main window opens again when shown: going back to the modern player brings it up.
            case fw::desktop::WindowVisibility::Closed:
            case fw::desktop::WindowVisibility::NotReported:
            case fw::desktop::WindowVisibility::Visible:
            case fw::desktop::WindowVisibility::Minimised:
                break;
        }
        return true;
    });
}

namespace {

void close_now() {
    // Asked only after the yield, so it goes by the window's state at that moment, not at the
    // press.
    if (app_window_in_view()) {
        settings::switch_to_modern_player();
        return;
    }
    fw::log::info("kyv_app_tolvex::winamp", "the classic player closed while the main window is hidden: quitting");
    fw::desktop::application_life().request_quit(0);
}

fw::tasks::Task<void> close_after_this_turn() {
    co_await fw::tasks::yield_now();
    close_now();
}

}  // namespace

// The task goes under the root scope when there is one, because it has to outlive the classic
// window it closes; the current owner is only the fallback.
void close_classic_player() {
    // Leaving the classic player closes its window, so this runs after the press or close request that
    // asked for it has returned, never inside the window's own event.
    const auto scope = fw::desktop::root_scope();
    (void)fw::tasks::spawn_local(close_after_this_turn(), scope ? *scope : fw::reactive::current_owner());
}

}  // namespace tolvex::pages::classic
