/*
 * Builds the content of the classic player: without a skin, a card offering a skin install or the
 * modern player; with one, a column of the main window frame and, as the settings ask, the
 * equalizer and the playlist. The skinned branch makes one visualiser state, shared by the frame's
 * images, a timer task and an effect. Each tick reads playback and mode and draws only when the
 * skins code returns a value. The branch is chosen once per call, so a different skin needs a new
 * call.
 */
#include "pages/classic/classic_player_root.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/interval.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "pages/classic/eq_window.h"
#include "pages/classic/main_window_frame.h"
#include "pages/classic/playlist_window.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/drag_strip.h"
#include "skins/library/skin_install.h"

#include <chrono>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
namespace tasks = framework::tasks;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

// About 30 ticks a second (1000 / 33).
inline constexpr auto CLASSIC_VIS_PERIOD = 33ms;

// Makes an element the place the window is dragged by. In the native form the shell's mark does
// the job; in another form only the grab cursor is set here, and the move itself is not handled by
// this function.
Element drag_handle(Element element, const DragRecord& drag) {
    if (drag.form == DragForm::Native) {
        shell::mark_window_drag(element, shell::WindowDrag::MovesWindow);
        return element;
    }
    element.style(Style().cursor(fw::ui::Cursor::Grab));
    return element;
}

namespace {

void install_skin_action() {
    (void)tasks::spawn_local(skins::pick_skin_files());
}

Element card_button(kit::ButtonVariant look, std::function<void()> action) {
    return kit::on_press(
        kit::button_style(look, kit::ControlSize::Large, kit::ControlShape::Rounded).style(Style().padding_x(14)),
        std::move(action));
}

Element button_text(const char* key) {
    return kit::text_element(fw::i18n::tr(key)).style(Style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line());
}

// Whether this read subscribes depends on the caller: the memo in classic_player_root follows it,
// while the tick wraps it in untrack.
settings::VisMode read_vis_field() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.vis; });
}

// Takes the state by value, so the coroutine's frame keeps its own copy of the ref across each
// wait; a reference parameter could dangle once the caller returned. The loop has no exit of its
// own.
tasks::Task<void> run_vis_timer(skins::ClassicVisStateRef state) {
    tasks::Interval ticker(CLASSIC_VIS_PERIOD);
    for (;;) {
        co_await ticker.tick();
        classic_vis_tick(*state);
    }
}

}  // namespace

void classic_vis_tick(skins::ClassicVisState& state) {
    const auto [playing, mode] = reactive::untrack([] {
        return std::pair(player::use_player().status.get() == player::PlaybackStatus::Playing, read_vis_field());
    });
    // An empty result draws nothing this tick. A result of false still draws, which is why the
    // optional is tested and not its value.
    if (const auto active = skins::classic_vis_tick_frame(*state.peaks, playing, mode))
        skins::classic_vis(state, *active);
}

Element no_skin_card(const DragRecord& drag, CardSizeSink on_size) {
    Element card = fw::ui::box(Style()
                                   .width(340)
                                   .padding(20)
                                   .gap(kit::SPACE_LG_PX)
                                   .border(1, fw::ui::token("border"))
                                   .radius(fw::ui::RadiusValue::theme(NO_SKIN_CARD_RADIUS, NO_SKIN_CARD_RADIUS_PX))
                                   .background(fw::ui::token("popover")))
                       .test_id("classic-no-skin");
    // The sink is optional; an empty one is not installed.
    if (on_size)
        card.on_layout(std::move(on_size));
    card = drag_handle(card, drag);
    Element buttons = fw::ui::box(Style().row().gap(kit::SPACE_MD_PX)).test_id("classic-no-skin-buttons");
    // The buttons sit inside a card that may itself move the window, so they are marked to keep
    // their presses; otherwise a press on them could start a window drag.
    shell::mark_window_drag(buttons, shell::WindowDrag::KeepsPresses);
    buttons
        .child(card_button(kit::ButtonVariant::Brand, install_skin_action)
                   .test_id("classic-install-skin")
                   .child(kit::icon_element(kit::Icon::Upload, 16))
                   .child(button_text("skins.install")))
        .child(card_button(kit::ButtonVariant::Ghost, settings::switch_to_modern_player)
                   .test_id("classic-modern-player")
                   .child(button_text("player.modern")));
    card.child(kit::text_element(fw::i18n::tr("winamp.no_skin_title"))
                   .style(Style().font_size(kit::TEXT_2XL_PX).font_weight(600)))
        .child(kit::text_element(fw::i18n::tr("winamp.no_skin_body"))
                   .style(Style().font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground"))))
        .child(buttons);
    return card;
}

Element classic_player_root(skins::ClassicSkinRef skin, reactive::Signal<bool> active, DragRecord drag, float scale,
                            CardSizeSink on_card_size) {
    // Untracked, so building the content does not subscribe the caller to what is read on the way.
    return reactive::untrack([&]() -> Element {
        if (!skin)
            return no_skin_card(drag, std::move(on_card_size));
        auto state =
            skins::make_classic_vis_state(skin, [] { return player::use_player().stream_info.get_untracked().known; });
        // Draws once right away, ahead of the timer's first tick.
        skins::classic_vis(*state, false);
        (void)tasks::spawn_local(run_vis_timer(state));
        // Narrows the settings to one field, so changes to other settings do not rerun the effect.
        const auto vis_mode = reactive::create_memo(read_vis_field);
        (void)reactive::create_effect([vis_mode, state] {
            (void)vis_mode.get();
            // Only vis_mode may trigger this effect; whatever the drawing reads stays untracked.
            reactive::untrack([&] { skins::classic_vis(*state, false); });
        });
        Element column = fw::ui::box(Style().column()).test_id("classic-root");
        column.child(main_window_frame(MainWindowInputs{.skin = skin,
                                                        .scale = scale,
                                                        .drag = drag,
                                                        .active = active,
                                                        .main_image = state->main_image,
                                                        .shade_image = state->shade_image}));
        const ClassicWindowInputs host{.skin = skin, .scale = scale, .drag = drag, .active = active};
        // The condition reads the field that toggle_show_eq flips, so the equalizer comes and goes
        // without the column being rebuilt. host is captured by value because the closure can run
        // after this function has returned.
        column.child(fw::ui::show_when(
            [] {
                return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.show_eq; });
            },
            [host] { return eq_window_host(host); }));
        column.child(fw::ui::show_when(
            [] {
                return settings::use_settings_ctx().with(
                    [](const settings::Settings& s) { return s.winamp.show_playlist; });
            },
            [host] { return playlist_window_host(host); }));
        return column;
    });
}

}  // namespace tolvex::pages::classic
