/*
 * Builds the mute button and slider row and decides what a mute press does. Both parts read the
 * volume from the player and write it through the settings, so neither holds it: a press or a drag
 * changes the setting, and both redraw from what the player then reports. The one piece of local
 * state is the remembered level, a cell made by volume_control and handed to the button.
 */
#include "pages/player_bar/volume_control.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/cell.h"
#include "framework/reactive/memo.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/theme_colors.h"
#include "kit/slider/slider.h"
#include "player/store/player_readers.h"
#include "settings/settings_writers.h"

#include <algorithm>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float VOLUME_ROW_GAP_PX = kit::SPACE_MD_PX;
constexpr float MUTE_BUTTON_PX = 30.0f;
constexpr float MUTE_ICON_PX = 17.0f;
constexpr float SLIDER_MIN_WIDTH_PX = 40.0f;

// The icon carries its name as a class, so what it shows can be told without drawing it.
Element named_icon(kit::Icon icon, float size) {
    return kit::icon_element(icon, size).class_name(std::string(kit::icon_name(icon)));
}

Element mute_button(const reactive::Cell<float>& remembered) {
    // A yes-or-no memo between the volume and the icon: going from 0.3 to 0.6 leaves it true, so
    // the icon is swapped only when the volume reaches or leaves zero.
    const reactive::Memo<bool> audible = reactive::create_memo([] { return player::read_volume() > 0.0f; });
    const std::string label = fw::i18n::tr("player.mute");
    Element icon_box =
        fw::ui::box(style().size(MUTE_ICON_PX, MUTE_ICON_PX).shrink(0).center())
            .child(fw::ui::show_when([audible] { return audible.get(); },
                                     [] { return fw::ui::Built(named_icon(kit::Icon::Volume, MUTE_ICON_PX)); },
                                     [] { return fw::ui::Built(named_icon(kit::Icon::VolumeMute, MUTE_ICON_PX)); }));
    Element button = fw::ui::box(style()
                                     .size(MUTE_BUTTON_PX, MUTE_BUTTON_PX)
                                     .shrink(0)
                                     .pill()
                                     .center()
                                     .cursor(fw::ui::Cursor::Pointer)
                                     .background([] { return ColourValue(kit::theme_hover_color()); })
                                     .colour(fw::ui::token("muted-foreground"))
                                     .hover(style().background([] { return ColourValue(kit::theme_pressed_color()); })))
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .label(label)
                         .hint(label)
                         .apply(fw::ui::with_tooltip([label] { return label; }))
                         .test_id(MUTE_BUTTON_ID)
                         .child(icon_box);
    return kit::on_press(button, [remembered] {
        // volume_after_mute_press changes its second argument, so it works on a copy that is then
        // stored back; on an unmute the copy comes back unchanged.
        float kept = remembered.get();
        const float volume = volume_after_mute_press(player::read_volume_untracked(), kept);
        remembered.set(kept);
        settings::set_volume_setting(volume);
    });
}

}  // namespace

// Anything above zero mutes, zero unmutes. From 0.6 the first press stores 0.6 and gives 0, the
// second gives max(0.6, 0.1) = 0.6. From 0.04 the press stores 0.04 and the next gives 0.1, so an
// unmute is never silent.
float volume_after_mute_press(float volume, float& remembered) {
    if (volume > 0.0f) {
        remembered = volume;
        return 0.0f;
    }
    return std::max(remembered, LOWEST_UNMUTED_VOLUME);
}

Element volume_control(float width) {
    const reactive::Cell<float> remembered = reactive::create_cell(FIRST_REMEMBERED_VOLUME);
    // initial_fraction is read untracked and live_fraction tracked, so the slider also follows a
    // press of the mute button. Fractions are the volume itself, 0 to 1, with no scaling.
    kit::SliderSource source{
        .initial_fraction = [] { return player::read_volume_untracked(); },
        .live_fraction = [] { return std::clamp(player::read_volume(), 0.0f, 1.0f); },
        .commit = [](float fraction) { settings::set_volume_setting(std::clamp(fraction, 0.0f, 1.0f)); },
    };
    // Basis 0 with grow 1 gives the slider whatever width the button and the gap leave, but no
    // less than 40 px.
    Element slider_box = kit::slider_host(style().grow(1).shrink(1).basis(fw::ui::px(0)).min_width(SLIDER_MIN_WIDTH_PX),
                                          fw::i18n::tr("player.volume"), std::move(source))
                             .test_id(VOLUME_SLIDER_ID);
    return fw::ui::box(style().row().items_center().gap(VOLUME_ROW_GAP_PX).width(width).shrink(0))
        .test_id(VOLUME_CONTROL_ID)
        .child(mute_button(remembered))
        .child(slider_box);
}

}  // namespace tolvex::pages
