/*
 * Builds the round toggle buttons from one shared definition: a label, a tracked on/off read, an
 * icon read, a press action and a test id. The builder wraps the two reads in memos, which drive
 * the icon's colour, its drawing, the dot and the selected state. A press only calls a settings
 * writer; the look changes when the memos see the new setting.
 */
#include "pages/player_bar/toggle_buttons.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"

#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float BUTTON_PX = 34.0f;
constexpr float ICON_PX = 16.0f;
constexpr float DOT_PX = 4.0f;
constexpr float DOT_BOTTOM_PX = 1.0f;
constexpr float DOT_TRANSITION_MS = 240.0f;
constexpr float DOT_OFF_SCALE = 0.2f;

// The dot under the icon: shown at full size while on; shrunk to a fifth and faded out while off.
Element active_dot(reactive::Memo<bool> on) {
    // Absolute placement keeps the dot out of the button's layout, so showing or hiding it does
    // not move the icon. The dot is built in both states and only its opacity and scale change,
    // which lets the transition run in both directions.
    return fw::ui::box(style()
                           .absolute()
                           .bottom(DOT_BOTTOM_PX)
                           .size(DOT_PX, DOT_PX)
                           .pill()
                           .background([] { return ColourValue(kit::theme_primary_color()); })
                           .transition(kit::entrance_transition("all", DOT_TRANSITION_MS))
                           .bind([on] {
                               const bool is_on = on.get();
                               return style().opacity(is_on ? 1.0f : 0.0f).scale(is_on ? 1.0f : DOT_OFF_SCALE);
                           }))
        .class_name(ACTIVE_DOT_CLASS);
}

// The icon's drawing, carrying the icon's name as a class so what it shows can be told without drawing.
Element toggle_glyph(kit::Icon shown) {
    return fw::ui::svg(kit::icon_svg(shown))
        .style(style().size(ICON_PX, ICON_PX).shrink(0))
        .class_name(std::string(kit::icon_name(shown)));
}

}  // namespace

Element toggle_icon_button(const ToggleIconButton& member) {
    // The callers pass a temporary, so nothing built here may keep a reference to the definition;
    // the lambdas capture the memos and the label by value.
    const reactive::Memo<bool> on = reactive::create_memo(member.is_on);
    const reactive::Memo<kit::Icon> icon = reactive::create_memo(member.icon);
    const std::string label = fw::i18n::tr(member.label_key);

    // Colour and drawing depend on different memos: turning a setting on recolours the box without
    // rebuilding the glyph, and the glyph is rebuilt only when the icon itself changes.
    Element glyph =
        fw::ui::box(style().size(ICON_PX, ICON_PX).shrink(0).colour([on] {
            return ColourValue(on.get() ? kit::theme_primary_color() : kit::theme_fixed_color("muted-foreground"));
        }))
            .class_name(TOGGLE_ICON_CLASS)
            .child(fw::ui::reactive_child<kit::Icon>(
                [icon] { return icon.get(); },
                [](const kit::Icon& shown) { return fw::ui::Built(toggle_glyph(shown)); }));
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Pill)
                         .style(style().width(BUTTON_PX).shrink(0))
                         .label(label)
                         .hint(label)
                         .apply(fw::ui::with_tooltip([label] { return label; }))
                         .selected([on] { return on.get(); })
                         .checkable()
                         .test_id(member.test_id)
                         .child(glyph)
                         .child(active_dot(on));
    return kit::on_press(button, member.press);
}

Element repeat_button() {
    // Off to all turns the button on with the same icon; all to one keeps it on and swaps only the
    // drawing; one to off changes both.
    return toggle_icon_button({
        .label_key = "player.repeat",
        .is_on = [] { return settings::read_repeat_setting() != settings::Repeat::Off; },
        .press = [] { settings::cycle_repeat_setting(); },
        .icon =
            [] {
                return settings::read_repeat_setting() == settings::Repeat::One ? kit::Icon::RepeatOne
                                                                                : kit::Icon::Repeat;
            },
        .test_id = REPEAT_BUTTON_ID,
    });
}

Element shuffle_button() {
    // The icon read is constant, so only the colour, the dot and the selected state follow the
    // setting.
    return toggle_icon_button({
        .label_key = "player.shuffle",
        .is_on = [] { return settings::read_shuffle_setting(); },
        .press = [] { settings::toggle_shuffle_setting(); },
        .icon = [] { return kit::Icon::Shuffle; },
        .test_id = SHUFFLE_BUTTON_ID,
    });
}

Element classic_player_switch() {
    // The whole settings record is read here, but the memo passes on just the comparison, so a
    // change to an unrelated setting leaves the button's look alone.
    return toggle_icon_button({
        .label_key = "player.winamp_player",
        .is_on = [] { return settings::read_settings().player_mode == settings::PlayerMode::Winamp; },
        .press = [] { settings::toggle_player_mode(); },
        .icon = [] { return kit::Icon::Zap; },
        .test_id = CLASSIC_SWITCH_ID,
    });
}

}  // namespace tolvex::pages
