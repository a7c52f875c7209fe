/*
 * Assembles the full main window by adding children to one fixed-size box, where order is also
 * drawing order: the background first, then lights, displays, sliders and buttons. Two local
 * helpers carry most of the changing pictures, one for lights that only show a state and one for
 * toggles that also act. Both take functions rather than values, so player and settings are read
 * when a picture is evaluated. Presses go straight to player, settings or window actions, and
 * nothing here keeps the result.
 */
#include "pages/classic/main_window_body.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_menus.h"
#include "pages/classic/classic_slider.h"
#include "pages/classic/classic_sprites.h"
#include "pages/classic/classic_transport.h"
#include "pages/classic/clutter_bar.h"
#include "pages/classic/skin_text.h"
#include "pages/classic/time_display.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <string>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;
using player::PlaybackStatus;

// Loading shares the playing picture, so the light does not change between loading and playing.
// The switch has no default, which lets a compiler that checks enum switches point out a status
// added later; such a status would fall through to "st_playing".
const char* play_status_sprite_name(PlaybackStatus status) {
    switch (status) {
        case PlaybackStatus::Stopped:
            return "st_stopped";
        case PlaybackStatus::Paused:
            return "st_paused";
        case PlaybackStatus::Loading:
        case PlaybackStatus::Playing:
            break;
    }
    return "st_playing";
}

// Only Playing lights it. While loading, the window therefore shows "st_playing" beside
// "st_work_off", which is how the two states can be told apart.
const char* work_light_sprite_name(PlaybackStatus status) {
    return status == PlaybackStatus::Playing ? "st_work_on" : "st_work_off";
}

// Paused and Loading still count, so the light stays on through a pause.
bool mono_lit(bool has_track, PlaybackStatus status, std::uint32_t channels) {
    return has_track && status != PlaybackStatus::Stopped && channels == 1;
}

// The test is "not one" rather than "two", so 6 channels light it, and so does a count of 0. With
// the same arguments mono and stereo are never both lit; without a track, or when stopped, both
// are dark.
bool stereo_lit(bool has_track, PlaybackStatus status, std::uint32_t channels) {
    return has_track && status != PlaybackStatus::Stopped && channels != 1;
}

void vis_click(const fw::ui::Modifiers& modifiers) {
    if (modifiers.ctrl || modifiers.meta)
        open_vis_mode_menu();
    else
        cycle_vis_mode();
}

namespace {

// A box at the rectangle showing the sprite that `name` chooses now.
Element chosen_sprite(const skins::ClassicSkinRef& skin, float scale, SkinRect rect, const char* test_id,
                      std::function<std::string()> name) {
    // `name` runs at each evaluation of the picture, not once here, and its string result lets the
    // callers return plain literals.
    return fw::ui::box(skin_place(scale, rect))
        .test_id(test_id)
        .child(new_element(SpriteSource([skin, name = std::move(name)] { return skin_sprite(*skin, name()); })));
}

// Passed to toggle_button as a function, so the button's selected state and both its pictures read
// the field for themselves.
bool read_show_eq() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.show_eq; });
}

bool read_show_playlist() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.show_playlist; });
}

// The four toggles: a button at the rectangle whose selected state and pictures follow `on` (a setting
// changed from anywhere shows at once); the pressed picture covers the normal one while held.
struct ToggleLook {
    // Filled by position at the call sites, so the order of the four matters: swapping two still
    // compiles and shows the wrong picture. The picture closures copy only the pointers, so the
    // names must outlive the button, as literals do.
    const char* lit;
    const char* unlit;
    const char* lit_pressed;
    const char* unlit_pressed;
};

Element toggle_button(const skins::ClassicSkinRef& skin, float scale, SkinRect rect, const char* test_id,
                      const char* label_key, std::function<bool()> on, ToggleLook look, std::function<void()> action) {
    // `on` is copied into the selected state and both picture closures, so all three follow one
    // source.
    Element button = as_hover_control(fw::ui::box(skin_place(scale, rect)), fw::i18n::tr(label_key))
                         .group()
                         .test_id(test_id)
                         .selected(fw::ui::Source<bool>(on));
    button.child(style_inset_zero(
        new_element(SpriteSource([skin, on, look] { return skin_sprite(*skin, on() ? look.lit : look.unlit); }))));
    // The pressed layer follows `on` as well: holding a lit shuffle button shows "shuffle_on_p",
    // an unlit one "shuffle_off_p". It is always present and only its opacity changes.
    button.child(style_inset_zero(new_element(SpriteSource([skin, on, look] {
                     return skin_sprite(*skin, on() ? look.lit_pressed : look.unlit_pressed);
                 }))).style(Style().opacity(0.0f).group_pressed(Style().opacity(1.0f))));
    return kit::on_press(button, std::move(action));
}

// Any mode other than Off lights the button, so the picture does not tell the repeating modes
// apart.
bool repeat_on() {
    return settings::read_repeat_setting() != settings::Repeat::Off;
}

// The logo's spot: it draws nothing (the logo is part of the main bitmap) and says what the program is.
Element about_area(float scale) {
    Element area = as_control(fw::ui::box(skin_place(scale, {253, 91, 13, 15})), "Tolvex").test_id("classic-about");
    return kit::on_press(area, show_about_toast);
}

}  // namespace

Element main_window(skins::ClassicSkinRef skin, float scale,
                    fw::reactive::Signal<std::optional<fw::ui::Image>> main_image) {
    // Neither grows nor shrinks in a flex parent, because the children are placed at fixed scaled
    // positions; at scale 2 the body is 550 × 232.
    Element body = fw::ui::box(Style().width(275 * scale).height(116 * scale).flex(0, 0, fw::ui::auto_length()))
                       .test_id("classic-body");
    // Looked up once, since the skin stays the same for the life of this body, and added first so
    // that it lies under the controls.
    body.child(positioned_sprite(fw::ui::box(), skin_sprite(*skin, "main"), scale, {0, 0, 275, 116})
                   .test_id("classic-background"));
    body.child(clutter_bar(skin, scale));
    body.child(chosen_sprite(skin, scale, {26, 28, 9, 9}, "classic-play-status",
                             [] { return play_status_sprite_name(player::read_playback_status()); }));
    // Its rectangle ends at x 27 and the play status starts at 26, so they share one column of
    // skin pixels. The work light is added later and covers it there.
    body.child(chosen_sprite(skin, scale, {24, 28, 3, 9}, "classic-work-light",
                             [] { return work_light_sprite_name(player::read_playback_status()); }));
    body.child(time_display(skin, scale));

    Element vis = as_control(fw::ui::box(skin_place(scale, {24, 43, 76, 16})), fw::i18n::tr("winamp.visualization"))
                      .test_id("classic-vis");
    // The picture comes from a signal filled elsewhere; this box only reads it and shows nothing
    // while it is empty.
    vis.child(new_element(SpriteSource([main_image] { return main_image.get(); })));
    // Listens to the press event itself, where the other buttons use kit::on_press, because the
    // choice of action needs the event's modifiers.
    vis.on<fw::ui::PressEvent>([](const fw::ui::PressEvent& event) { vis_click(event.modifiers); });
    body.child(vis);
    body.child(title_marquee(skin, scale));
    body.child(stream_figures(skin, scale));

    // Returns a function, so the player is read when a light is evaluated and not when the window
    // is built; only the choice of mono or stereo is fixed now. Playing a two-channel track gives
    // "mono_off" and "stereo_on".
    const auto channels_lit = [](bool mono) {
        return [mono] {
            const bool has_track = player::current_track().has_value();
            const PlaybackStatus status = player::read_playback_status();
            const std::uint32_t channels = player::read_stream_info().channels;
            return mono ? mono_lit(has_track, status, channels) : stereo_lit(has_track, status, channels);
        };
    };
    body.child(chosen_sprite(skin, scale, {212, 41, 27, 12}, "classic-mono",
                             [lit = channels_lit(true)] { return std::string(lit() ? "mono_on" : "mono_off"); }));
    body.child(chosen_sprite(skin, scale, {239, 41, 29, 12}, "classic-stereo",
                             [lit = channels_lit(false)] { return std::string(lit() ? "stereo_on" : "stereo_off"); }));

    // Each slider background goes in before its slider, so the thumb draws over it.
    body.child(volume_background(skin, scale));
    body.child(volume_slider(skin, scale));
    body.child(balance_background(skin, scale));
    body.child(balance_slider(skin, scale));
    body.child(toggle_button(skin, scale, {219, 58, 23, 12}, "classic-eq-toggle", "winamp.equalizer", read_show_eq,
                             {"eq_on", "eq_off", "eq_on_p", "eq_off_p"}, toggle_show_eq));
    body.child(toggle_button(skin, scale, {242, 58, 23, 12}, "classic-pl-toggle", "winamp.playlist", read_show_playlist,
                             {"pl_on", "pl_off", "pl_on_p", "pl_off_p"}, toggle_show_playlist));

    body.child(position_bar(skin, scale));
    // The first five transport buttons adjoin without gaps: 16 to 39, 62, 85, 108 and 130.
    // Changing one width means moving its neighbours.
    body.child(sprite_button(*skin, scale, {16, 88, 23, 18}, "prev", "prev_p", fw::i18n::tr("player.previous"),
                             player::previous_track)
                   .test_id("classic-previous"));
    // Play and pause use combined actions here, whereas the shaded form calls player::play and
    // player::pause directly; a change to one form does not reach the other.
    body.child(
        sprite_button(*skin, scale, {39, 88, 23, 18}, "play", "play_p", fw::i18n::tr("player.play"), play_or_restart)
            .test_id("classic-play"));
    body.child(
        sprite_button(*skin, scale, {62, 88, 23, 18}, "pause", "pause_p", fw::i18n::tr("player.pause"), pause_or_resume)
            .test_id("classic-pause"));
    body.child(sprite_button(*skin, scale, {85, 88, 23, 18}, "stop", "stop_p", fw::i18n::tr("player.stop"),
                             player::stop_playback)
                   .test_id("classic-stop"));
    body.child(
        sprite_button(*skin, scale, {108, 88, 22, 18}, "next", "next_p", fw::i18n::tr("player.next"), next_by_hand)
            .test_id("classic-next"));
    body.child(
        sprite_button(*skin, scale, {136, 89, 22, 16}, "eject", "eject_p", fw::i18n::tr("winamp.eject"), eject_files)
            .test_id("classic-eject"));
    // Shuffle ends at x 211 and repeat starts at 210, so they overlap by one skin pixel. Repeat is
    // added later and takes that column.
    body.child(toggle_button(
        skin, scale, {164, 89, 47, 15}, "classic-shuffle", "player.shuffle", settings::read_shuffle_setting,
        {"shuffle_on", "shuffle_off", "shuffle_on_p", "shuffle_off_p"}, settings::toggle_shuffle_setting));
    body.child(toggle_button(skin, scale, {210, 89, 28, 15}, "classic-repeat", "player.repeat", repeat_on,
                             {"repeat_on", "repeat_off", "repeat_on_p", "repeat_off_p"}, toggle_repeat_setting));
    // Added last, so no other control covers it.
    body.child(about_area(scale));
    return body;
}

}  // namespace tolvex::pages::classic
