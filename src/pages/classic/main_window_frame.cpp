/*
 * Builds the outer box that stays in place while the main window switches between its full and
 * shaded contents. One settings field decides the height, the title picture, the shade button and
 * which content is shown; toggling it is enough to change all four. The title strip is built once
 * and shared by both forms, and it carries the dragging, the double press and the four buttons.
 * The drag record also decides what minimise does.
 */
#include "pages/classic/main_window_frame.h"

#include "framework/desktop/window_registry.h"
#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_menus.h"
#include "pages/classic/classic_sprites.h"
#include "pages/classic/main_window_body.h"
#include "pages/classic/main_window_shade.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <string>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

// Handed to show_when as a function as well as called inside closures, so each of those places
// follows the field by itself.
bool read_main_shaded() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.main_shaded; });
}

const char* title_bar_sprite_name(bool shaded, bool active) {
    if (shaded)
        return active ? "shade" : "shade_inactive";
    return active ? "title" : "title_inactive";
}

namespace {

// In skin pixels; each use multiplies by the scale.
constexpr float MAIN_WIDTH = 275;
constexpr float MAIN_HEIGHT = 116;
constexpr float SHADED_HEIGHT = 14;

// A 9 × 9 title-bar button: keeps its presses; the pressed sprite shows while it is held.
Element title_button(const skins::ClassicSkin& skin, float scale, float x, const char* test_id, const char* label_key,
                     std::optional<std::string> under, std::string pressed, std::function<void()> action) {
    // Sprites are looked up at once from a plain skin reference, so a finished button cannot
    // change its pictures. That is why the shade button, whose pictures depend on the state, is
    // rebuilt instead.
    Element button =
        as_control(fw::ui::box(skin_place(scale, {x, 3, 9, 9})), fw::i18n::tr(label_key)).group().test_id(test_id);
    // Without an `under` name, or when the skin lacks that sprite, no normal picture is added and
    // the title bar shows through. The button still takes presses.
    if (under)
        if (auto sprite = skin_sprite(skin, *under))
            button.child(style_inset_zero(new_element(std::move(*sprite))));
    if (auto sprite = skin_sprite(skin, pressed))
        button.child(pressed_overlay(std::move(*sprite)));
    return kit::on_press(button, std::move(action));
}

std::function<void()> minimise_action(const DragRecord& drag) {
    // In the Handles form the button switches to the modern player instead of minimising a window.
    if (drag.form == DragForm::Handles)
        return settings::switch_to_modern_player;
    // The window is looked up now, while the frame is being built, and kept for the press. It may
    // be absent or closed by then, hence both checks.
    auto window = fw::desktop::use_window();
    return [window] {
        if (window && window->is_open())
            window->minimise();
    };
}

}  // namespace

Element main_window_frame(const MainWindowInputs& inputs) {
    const skins::ClassicSkinRef skin = inputs.skin;
    const float scale = inputs.scale;
    const auto active = inputs.active;

    Element strip = fw::ui::box(skin_place(scale, {0, 0, MAIN_WIDTH, SHADED_HEIGHT})).test_id("classic-title-strip");
    strip = drag_handle(strip, inputs.drag);
    strip.on<fw::ui::PressEvent>([](const fw::ui::PressEvent& event) {
        // Exactly 2, not "at least 2": a press counted as 3 does not toggle again, so a quick
        // triple press shades once.
        if (event.click_count == 2)
            toggle_main_shade();
    });
    // Added before the buttons so that they lie over it. The name is chosen in the closure from
    // both the shaded field and the activation signal, so either change swaps the picture.
    strip.child(fw::ui::box(skin_place(scale, {0, 0, MAIN_WIDTH, SHADED_HEIGHT}))
                    .test_id("classic-title-picture")
                    .child(new_element(SpriteSource([skin, active] {
                        return skin_sprite(*skin, title_bar_sprite_name(read_main_shaded(), active.get()));
                    }))));
    strip.child(title_button(*skin, scale, 6, "classic-options", "winamp.options", std::nullopt, "tb_options_p",
                             open_options_menu));
    strip.child(title_button(*skin, scale, 244, "classic-minimise", "winamp.minimize", std::nullopt, "tb_min_p",
                             minimise_action(inputs.drag)));
    // Reads the field inside the builder, so the button is made anew when shading flips. Shaded,
    // it gets "tb_unshade" as its normal picture; unshaded, it has none and changes only when
    // pressed.
    strip.child(fw::ui::reactive_child([skin, scale]() -> Element {
        const bool shaded = read_main_shaded();
        return title_button(*skin, scale, 254, "classic-shade", "winamp.shade",
                            shaded ? std::optional<std::string>("tb_unshade") : std::nullopt,
                            shaded ? "tb_unshade_p" : "tb_shade_p", toggle_main_shade);
    }));
    strip.child(title_button(*skin, scale, 264, "classic-close", "winamp.close", std::nullopt, "tb_close_p",
                             close_classic_player));

    // Only the height is a live source: at scale 2 it goes from 232 to 28 when shaded, and content
    // beyond it is clipped.
    Element frame = fw::ui::box(Style()
                                    .width(MAIN_WIDTH * scale)
                                    .height(fw::ui::Source<fw::ui::Len>([scale] {
                                        return fw::ui::Len((read_main_shaded() ? SHADED_HEIGHT : MAIN_HEIGHT) * scale);
                                    }))
                                    .flex(0, 0, fw::ui::auto_length())
                                    .overflow_hidden())
                        .test_id("classic-main-window")
                        .label("Winamp \u2014 " + skin->title);
    // The full body draws over the title strip's lower part, so it lies under the strip; the shaded
    // strip has no picture of its own and lies over it, letting presses outside its controls through.
    const MainWindowInputs captured = inputs;
    // The inputs are captured by value because these builders run on later switches, long after
    // this function has returned. The two conditions test opposite values of one field, so just
    // one content is shown.
    frame.child(
        fw::ui::show_when([] { return !read_main_shaded(); },
                          [captured] { return main_window(captured.skin, captured.scale, captured.main_image); }));
    frame.child(strip);
    frame.child(fw::ui::show_when(read_main_shaded, [captured] {
        return main_window_shade(captured.skin, captured.scale, captured.shade_image);
    }));
    return frame;
}

}  // namespace tolvex::pages::classic
