/*
 * Builds the strip of letters from three layers: the skin's background picture, two lights that
 * follow settings, and five press areas that each run one action. Lights and press areas are
 * placed in skin pixels relative to the strip. A picture the skin lacks is left out while its box
 * stays, so the buttons work without their sprites.
 */
#include "pages/classic/clutter_bar.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_menus.h"
#include "pages/classic/classic_sprites.h"
#include "player/store/track_info.h"
#include "settings/settings_store.h"

#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

// Tests the stored scale, not the one drawn: a stored 2 that the window reduces to 1.5 to fit the
// screen still counts as on.
bool double_size_on() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp_scale >= 2.0f; });
}

namespace {

// The picture stays in the tree and just its opacity switches between 0 and 1, so a settings
// change needs no rebuild of the bar.
Element clutter_light(const skins::ClassicSkin& skin, float scale, const char* sprite, float top, float height,
                      std::function<bool()> lit) {
    Element light =
        fw::ui::box(skin_place(scale, {0, top, 8, height})).style(Style().opacity(fw::ui::Source<float>([lit] {
            return lit() ? 1.0f : 0.0f;
        })));
    if (auto image = skin_sprite(skin, sprite))
        light.child(style_inset_zero(new_element(std::move(*image))));
    return light;
}

// The action sits on the box, not on the picture, so the press area keeps its size whatever the
// skin supplies.
Element clutter_button(const skins::ClassicSkin& skin, float scale, float top, float height, const char* label_key,
                       const char* pressed, const char* test_id, std::function<void()> action) {
    Element button = as_hover_control(fw::ui::box(skin_place(scale, {0, top, 8, height})), fw::i18n::tr(label_key))
                         .group()
                         .test_id(test_id);
    if (auto image = skin_sprite(skin, pressed))
        button.child(pressed_overlay(std::move(*image)));
    return kit::on_press(button, std::move(action));
}

bool always_on_top_on() {
    return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.always_on_top; });
}

}  // namespace

Element clutter_bar(const skins::ClassicSkinRef& skin, float scale) {
    Element bar = fw::ui::box(skin_place(scale, {10, 22, 8, 43})).test_id("classic-clutter");
    if (auto image = skin_sprite(*skin, "clutter"))
        bar.child(style_inset_zero(new_element(std::move(*image))));
    // A light shares its rectangle and sprite with the button of the same letter: A has top 11 and
    // height 7, D has top 25 and height 8. Move one and the other must move with it.
    bar.child(clutter_light(*skin, scale, "clutter_a", 11, 7, always_on_top_on).test_id("classic-clutter-a-lit"));
    bar.child(clutter_light(*skin, scale, "clutter_d", 25, 8, double_size_on).test_id("classic-clutter-d-lit"));
    // The five areas meet without gaps or overlap: 3 to 11, 11 to 18, 18 to 25, 25 to 33 and 33 to
    // 40, inside a strip 43 high. Changing one height means shifting the tops below it.
    bar.child(
        clutter_button(*skin, scale, 3, 8, "winamp.options", "clutter_o", "classic-clutter-o", open_options_menu));
    bar.child(clutter_button(*skin, scale, 11, 7, "winamp.always_on_top", "clutter_a", "classic-clutter-a",
                             toggle_always_on_top));
    bar.child(clutter_button(*skin, scale, 18, 7, "winamp.file_info", "clutter_i", "classic-clutter-i",
                             player::show_track_info));
    bar.child(clutter_button(*skin, scale, 25, 8, "winamp.double_size", "clutter_d", "classic-clutter-d",
                             toggle_double_size));
    bar.child(clutter_button(*skin, scale, 33, 7, "winamp.visualization", "clutter_v", "classic-clutter-v",
                             open_vis_mode_menu));
    return bar;
}

}  // namespace tolvex::pages::classic
