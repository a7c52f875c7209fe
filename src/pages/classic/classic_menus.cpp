/*
 * Builds the classic player's two pop-up menus as item lists and shows them at the pointer. Each
 * builder reads the settings once, untracked, for the check marks, while the actions run at the
 * press and work on the settings of that time. Items leading to a page of the main window navigate
 * first and then call the root's hook to show the window.
 */
#include "pages/classic/classic_menus.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "pages/classic/classic_actions.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "wiring/root_wiring.h"

#include <QCursor>

#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::NativeMenuItem;

namespace {

// The hook may be unset; a page opened from here is then navigated to, but no window is brought
// up.
void show_app_window() {
    if (const auto& show = wiring::root_wiring().show_app_window)
        show();
}

// checked is none for a plain command and a bool for an item that mirrors a setting.
NativeMenuItem item(const char* key, std::optional<bool> checked, std::function<void()> action) {
    return NativeMenuItem{.label = fw::i18n::tr(key), .checked = checked, .enabled = true, .action = std::move(action)};
}

}  // namespace

void open_preferences() {
    shell::navigate(shell::Route(shell::RouteKind::Settings));
    show_app_window();
}

void open_skins_page() {
    shell::navigate(shell::Route(shell::RouteKind::Skins));
    show_app_window();
}

std::vector<NativeMenuItem> options_menu_items() {
    const settings::Settings s = fw::reactive::untrack([] { return settings::read_settings(); });
    // The double size mark uses the same limit of 2 as double_size_after, so at scale 3 the item
    // is checked and a press gives 1.
    return {
        item("winamp.show_main", std::nullopt, show_app_window),
        item("winamp.menu_skins", std::nullopt, open_skins_page),
        item("winamp.menu_preferences", std::nullopt, open_preferences),
        item("winamp.time_remaining", s.winamp.time_remaining, toggle_time_remaining),
        item("winamp.double_size", s.winamp_scale >= 2.0f, toggle_double_size),
        item("winamp.always_on_top", s.winamp.always_on_top, toggle_always_on_top),
        item("winamp.show_eq", s.winamp.show_eq, toggle_show_eq),
        item("winamp.show_playlist", s.winamp.show_playlist, toggle_show_playlist),
        item("player.modern", std::nullopt, settings::switch_to_modern_player),
    };
}

std::vector<NativeMenuItem> vis_mode_menu_items() {
    const settings::VisMode mode = fw::reactive::untrack([] { return settings::read_settings().winamp.vis; });
    using settings::VisMode;
    // Each item sets its own mode instead of stepping with cycle_vis_mode, so pressing the checked
    // one leaves the mode as it is.
    return {
        item("winamp.vis_spectrum", mode == VisMode::Spectrum, [] { set_vis_mode(VisMode::Spectrum); }),
        item("winamp.vis_oscilloscope", mode == VisMode::Oscilloscope, [] { set_vis_mode(VisMode::Oscilloscope); }),
        item("winamp.vis_off", mode == VisMode::Off, [] { set_vis_mode(VisMode::Off); }),
    };
}

void open_options_menu() {
    fw::ui::show_native_menu(options_menu_items(), QCursor::pos());
}

void open_vis_mode_menu() {
    fw::ui::show_native_menu(vis_mode_menu_items(), QCursor::pos());
}

}  // namespace tolvex::pages::classic
