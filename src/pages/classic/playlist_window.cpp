/*
 * Builds the playlist editor in two forms and swaps them as the shade setting changes. The full
 * form makes one state object and shares it with the rows, scroll bar, bottom bar and menus, so a
 * selection or open menu set in one is seen by the others. Buttons write to the settings or the
 * player, and the views follow by reading signals inside closures that run again. Positions are in
 * skin pixels and take the scale when placed. Children are added from back to front, so the order
 * of the calls decides what covers what.
 */
#include "pages/classic/playlist_window.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_sprites.h"
#include "pages/classic/classic_transport.h"
#include "pages/classic/main_window_shade.h"
#include "pages/classic/playlist_menus.h"
#include "pages/classic/playlist_rows.h"
#include "pages/classic/skin_text.h"
#include "pages/classic/time_display.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/drag_strip.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// Read inside the host's show_when condition, so writing the setting through the two functions
// below is enough to swap the forms.
bool read_playlist_shaded() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.playlist_shaded; });
}

void shade_playlist() {
    settings::update_settings([](settings::Settings& s) { s.winamp.playlist_shaded = true; });
}

void leave_playlist_shade() {
    settings::update_settings([](settings::Settings& s) { s.winamp.playlist_shaded = false; });
}

void hide_playlist() {
    settings::update_settings([](settings::Settings& s) { s.winamp.show_playlist = false; });
}

// The last return catches every name not tested above, so a new title piece needs its own branch
// here or it shows the right corner when the window is inactive.
const char* inactive_title_name(std::string_view name) {
    if (name == "pl_top")
        return "pl_top_inactive";
    if (name == "pl_tl")
        return "pl_tl_inactive";
    if (name == "pl_title")
        return "pl_title_inactive";
    return "pl_tr_inactive";
}

// The name is kept as a bare pointer inside the sprite closure, so it must outlive the element;
// the callers pass string literals. Reading the active signal in that closure changes the picture
// on a focus change without building the piece again.
Element title_piece(const ClassicWindowInputs& in, const char* name, float x, float width) {
    return fw::ui::box(skin_place(in.scale, {x, 0, width, 20}))
        .child(new_element(SpriteSource([skin = in.skin, active = in.active, name] {
            return skin_sprite(*skin, active.get() ? name : inactive_title_name(name));
        })));
}

Element bar_button(const ClassicWindowInputs& in, float x, float y, const char* label_key, const char* pressed,
                   const char* test_id, std::function<void()> action) {
    Element button =
        as_control(fw::ui::box(skin_place(in.scale, {x, y, 9, 9})), fw::i18n::tr(label_key)).group().test_id(test_id);
    // A skin without the pressed picture still gets a working button, just without the overlay.
    if (auto sprite = skin_sprite(*in.skin, pressed))
        button.child(pressed_overlay(std::move(*sprite)));
    return kit::on_press(button, std::move(action));
}

// The box clips whatever the text view draws beyond the rectangle. Glyphs are 5 skin pixels wide,
// so a width of 60 shows 12 characters.
Element text_box(const skins::ClassicSkinRef& skin, float scale, SkinRect rect, const char* test_id,
                 std::function<std::string()> text) {
    return fw::ui::box(skin_place(scale, rect).overflow_hidden())
        .test_id(test_id)
        .child(skin_text_view(skin, std::move(text), scale));
}

// The mask drops the top eight bits, so only the red, green and blue bytes reach from_rgb.
fw::ui::ColourValue rgb_colour(std::uint32_t rgb) {
    return fw::ui::ColourValue(fw::ui::Rgba::from_rgb(rgb & 0xffffff));
}

}  // namespace

// The fixed 116 is the 20 of the title, the 38 of the bottom bar and 58 of list, and each row step
// adds 29 to the list. With 4 rows the height is 29 × 4 + 116 = 232. The list part, 29 × rows +
// 58, must stay in step with visible_row_count.
float playlist_window_height(std::uint32_t rows) {
    return 29.0f * float(rows) + 116.0f;
}

// Divides the list's height by 13 skin pixels a line and drops a partly visible line: 4 rows give
// 174 / 13 = 13, and 0 rows still give 58 / 13 = 4. The product is taken in 64 bits so that a
// large row count doesn't wrap before the division.
std::uint32_t visible_row_count(std::uint32_t rows) {
    return std::max<std::uint32_t>(1, std::uint32_t((29 * std::uint64_t(rows) + 58) / 13));
}

// The index counts from zero and the shown number from one: index 0 with artist "A" and title "T"
// gives "1. A — T". Without a track or an index the text is empty.
std::string current_track_title_text(const std::optional<Track>& track, std::optional<std::uint64_t> index) {
    if (!track || !index)
        return {};
    const std::string n = std::to_string(*index + 1) + ". ";
    return track->artist.empty() ? n + track->title : n + track->artist + " \u2014 " + track->title;
}

// An unknown duration gives an empty text, not a zero length.
std::string current_track_duration_text(const std::optional<Track>& track) {
    if (!track || !track->duration_ms)
        return {};
    return duration_text(*track->duration_ms);
}

Element playlist_window(const ClassicWindowInputs& in) {
    const float scale = in.scale;
    const PlaylistState state = make_playlist_state();
    const auto rows = state.rows;

    // The height is a source that reads the rows signal, so a resize changes this one property and
    // leaves the window element, its state and an open menu in place.
    Element window = fw::ui::box(Style()
                                     .width(275 * scale)
                                     .height(fw::ui::Source<fw::ui::Len>([rows, scale] {
                                         return fw::ui::Len(playlist_window_height(rows.get()) * scale);
                                     }))
                                     .flex(0, 0, fw::ui::auto_length())
                                     .overflow_hidden()
                                     .background(rgb_colour(in.skin->playlist_normal_bg)))
                         .test_id("classic-playlist");
    // Eleven tiles, at 0 to 250, cover the whole 275. The corners and the title piece come after
    // them because they are drawn over the tiles at the same places.
    for (float x = 0; x < 275; x += 25)
        window.child(title_piece(in, "pl_top", x, 25));
    window.child(title_piece(in, "pl_tl", 0, 25));
    window.child(title_piece(in, "pl_title", 88, 100));
    window.child(title_piece(in, "pl_tr", 250, 25));
    // The handle spans the whole title, so the two buttons must be added after it to lie on top
    // and get their own presses.
    window.child(
        drag_handle(fw::ui::box(skin_place(scale, {0, 0, 275, 20})).test_id("classic-playlist-drag"), in.drag));
    window.child(bar_button(in, 254, 3, "winamp.shade", "pl_shade_p", "classic-playlist-shade", shade_playlist));
    window.child(
        bar_button(in, 264, 3, "winamp.close_playlist", "pl_close_p", "classic-playlist-close", hide_playlist));

    // The frame tiles, rows and scroll bar, built again when the rows change.
    window.child(fw::ui::reactive_child([in, state]() -> Element {
        // These two reads are what the closure depends on. The building below is untracked, so
        // signals read while the parts are made don't cause the whole list to be built again.
        const float height = playlist_window_height(state.rows.get());
        const std::uint32_t slot_count = state.visible_rows.get();
        return reactive::untrack([&] {
            return style_inset_zero(fw::ui::box(Style().pointer_events(fw::ui::PointerEvents::BoxNone)))
                .test_id("classic-playlist-list")
                .child(playlist_frame_tiles(in, height))
                .child(playlist_rows_view(in, height, slot_count, state))
                .child(playlist_scroll_bar(in, height, state));
        });
    }));

    // Holds the grip's vertical offset during a pan. The pan binding writes it and the grip's
    // TranslateY follows it.
    const auto grip = fw::ui::animation::create_animated_value(0.0f);
    Element bar = fw::ui::box(Style().absolute().left(0).right(0).bottom(0).height(38 * scale))
                      .test_id("classic-playlist-bottom");
    const struct {
        const char* key;
        PlaylistMenu menu;
    } menus[] = {{"winamp.pl_add", PlaylistMenu::Add},
                 {"winamp.pl_remove", PlaylistMenu::Remove},
                 {"winamp.pl_select", PlaylistMenu::Select},
                 {"winamp.pl_misc", PlaylistMenu::Misc},
                 {"winamp.pl_list", PlaylistMenu::List}};
    // The press closure copies the menu value because both the loop variable and the array are
    // gone by the time of a press. The test id ends in the enum's number, so reordering
    // PlaylistMenu changes the ids.
    for (const auto& menu : menus)
        bar.child(kit::on_press(
            as_control(fw::ui::box(skin_place(scale, {bar_menu_x(menu.menu), 8, 22, 18})), fw::i18n::tr(menu.key))
                .test_id(std::string("classic-playlist-menu-") + std::to_string(int(menu.menu))),
            [state, m = menu.menu] { toggle_open_menu(state, m); }));
    // Both the queue and the selection are read inside the closure, so the time follows a change
    // to either one.
    bar.child(text_box(in.skin, scale, {131, 10, 60, 6}, "classic-playlist-selection-time", [state] {
        return player::use_player().queue.with(
            [&](const std::vector<Track>& queue) { return selection_time_text(state.selection.get(), queue); });
    }));
    bar.child(text_box(in.skin, scale, {191, 23, 25, 6}, "classic-playlist-mini-time",
                       [] { return mini_time_text(display_time_ms()); }));
    // The six areas touch one another: 128 + 7 = 135, 135 + 8 = 143, and so on up to 179. Changing
    // one width means moving those after it, or presses fall into a gap or on the wrong button.
    bar.child(labelled_hotspot(scale, 128, 22, 7, 8, fw::i18n::tr("player.previous"), player::previous_track));
    bar.child(labelled_hotspot(scale, 135, 22, 8, 8, fw::i18n::tr("player.play"), player::play));
    bar.child(labelled_hotspot(scale, 143, 22, 10, 8, fw::i18n::tr("player.pause"), player::pause));
    bar.child(labelled_hotspot(scale, 153, 22, 9, 8, fw::i18n::tr("player.stop"), player::stop_playback));
    bar.child(labelled_hotspot(scale, 162, 22, 8, 8, fw::i18n::tr("player.next"), next_by_hand));
    bar.child(labelled_hotspot(scale, 170, 22, 9, 8, fw::i18n::tr("winamp.eject"), eject_files));
    Element grip_box = fw::ui::box(Style().absolute().right(0).bottom(0).width(20 * scale).height(20 * scale))
                           .test_id("classic-playlist-grip")
                           .label(fw::i18n::tr("winamp.resize"))
                           .animated(fw::ui::AnimatedProperty::TranslateY, grip);
    shell::mark_window_drag(grip_box, shell::WindowDrag::KeepsPresses);
    // The bounds are far beyond any screen, so the grip follows the pointer without being stopped.
    grip_box.apply(fw::ui::bind_pan(fw::ui::PanAxis::Vertical, grip, -1e6f, 1e6f));
    grip_box.apply(fw::ui::on_pan(fw::ui::PanHandlers{
        .start = {},
        .move = {},
        .end =
            [grip, scale](const fw::ui::PanEvent& event) {
                // The offset goes back to zero because the grip is anchored to the window's bottom
                // and moves with the new height; a leftover offset would be added to that. Rows
                // change only here, at the end of the pan, and the scale goes along because the
                // translation is in scaled pixels.
                grip.set(0);
                settings::resize_playlist_rows(event.translation_y, scale);
            },
    }));
    bar.child(grip_box);
    window.child(bar);
    // The pop-up of the open menu lies in this last layer, over everything; closed, it takes no presses.
    window.child(style_inset_zero(fw::ui::box(Style().pointer_events(fw::ui::PointerEvents::BoxNone)))
                     .test_id("classic-playlist-menus")
                     .child(fw::ui::reactive_child([in, state]() -> Element {
                         // Both signals are read before the test, so the closure depends on both
                         // whether or not a menu is open. An open menu is then built again for the
                         // new height when the rows change.
                         const std::uint8_t open = state.open_menu.get();
                         const float height = playlist_window_height(state.rows.get());
                         // The stored number is checked against the last menu before the cast, so
                         // an out-of-range value shows an empty box instead of becoming an invalid
                         // PlaylistMenu.
                         if (open == NO_MENU || open > std::uint8_t(PlaylistMenu::List))
                             return fw::ui::box();
                         return reactive::untrack(
                             [&] { return playlist_menus(in, height, PlaylistMenu(open), state); });
                     })));
    return window;
}

// The window folded to a 14-high bar. It takes no PlaylistState, since its texts come straight
// from the player.
Element playlist_window_shell(const ClassicWindowInputs& in) {
    const float scale = in.scale;
    Element bar = fw::ui::box(Style().width(275 * scale).height(14 * scale).flex(0, 0, fw::ui::auto_length()))
                      .test_id("classic-playlist-shaded");
    // Eight tiles fill 25 to 225, between the left piece (0 to 25) and the right piece (225 to
    // 275).
    for (float x = 25; x < 225; x += 25)
        bar.child(positioned_sprite(fw::ui::box(), skin_sprite(*in.skin, "pls_tile"), scale, {x, 0, 25, 14}));
    bar.child(positioned_sprite(fw::ui::box(), skin_sprite(*in.skin, "pls_left"), scale, {0, 0, 25, 14}));
    // Of the bar's pieces, this is the one whose picture follows the active signal; the tiles and
    // the left end are chosen once, when the bar is built.
    bar.child(fw::ui::box(skin_place(scale, {225, 0, 50, 14})).child(new_element(SpriteSource([in] {
        return skin_sprite(*in.skin, in.active.get() ? "pls_right_active" : "pls_right");
    }))));
    // The handle ends at 251, short of the expand button at 255, so it doesn't reach under the two
    // buttons.
    bar.child(drag_handle(fw::ui::box(skin_place(scale, {0, 0, 251, 14})), in.drag));
    // A width of 210 holds 42 characters of 5 pixels; the rest of a longer title is clipped, not
    // scrolled.
    bar.child(text_box(in.skin, scale, {5, 4, 210, 6}, "classic-playlist-entry", [] {
        return current_track_title_text(player::current_track(), player::read_current_queue_index());
    }));
    bar.child(text_box(in.skin, scale, {220, 4, 25, 6}, "classic-playlist-length",
                       [] { return current_track_duration_text(player::current_track()); }));
    bar.child(bar_button(in, 255, 3, "winamp.shade", "pl_expand_p", "classic-playlist-expand", leave_playlist_shade));
    bar.child(bar_button(in, 264, 3, "winamp.close_playlist", "pl_close_p", "classic-playlist-close", hide_playlist));
    return bar;
}

// The inputs are copied into both builders because show_when calls them again at later switches,
// when the caller's reference may be gone. The host fixes the width and leaves the height to the
// form shown.
Element playlist_window_host(const ClassicWindowInputs& inputs) {
    return fw::ui::box(Style().width(275 * inputs.scale).flex(0, 0, fw::ui::auto_length()))
        .label(fw::i18n::tr("winamp.playlist"))
        .test_id("classic-playlist-host")
        .child(fw::ui::show_when([] { return !read_playlist_shaded(); }, [inputs] { return playlist_window(inputs); },
                                 [inputs] { return playlist_window_shell(inputs); }));
}

}  // namespace tolvex::pages::classic
