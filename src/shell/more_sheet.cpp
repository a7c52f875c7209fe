/*
 * Builds a bottom sheet of navigation entries around one open signal owned by the caller. The
 * framework's sheet reads that signal to show itself and writes it back when it asks to open or
 * close, while pressing an entry navigates and then sets it to false. A separate effect on the
 * same signal replays the entrance, because the content is built once per more_sheet call. Colours
 * and the current-entry look are mostly passed as functions or tokens rather than as fixed values.
 */
#include "shell/more_sheet.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/controls/sheet.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "shell/navigation.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"

#include <chrono>

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;
using namespace std::chrono_literals;

namespace {

constexpr float ENTRY_MIN_HEIGHT_PX = 48.0f;
constexpr float ENTRY_ICON_PX = 20.0f;
constexpr float ENTRY_FONT_PX = kit::TEXT_2XL_PX;
// Without a reported bottom inset the panel keeps this much room under its last entry.
constexpr float BOTTOM_PADDING_FALLBACK_PX = 12.0f;
// Each opening the entries rise by this much and fade in over RISE_DURATION.
constexpr float RISE_FROM_PX = 48.0f;
constexpr auto RISE_DURATION = 360ms;

// The sheet keeps its content across openings, so the rise is replayed on each opening rather than
// played once when the content is built.
void rise_at_each_opening(Element& content, reactive::Signal<bool> more_open) {
    namespace animation = fw::ui::animation;
    // The starting values are the resting state, fully opaque and not shifted, so the content is
    // in place even if no rise ever plays.
    const animation::AnimatedValue opacity = animation::create_animated_value(1.0f);
    const animation::AnimatedValue offset = animation::create_animated_value(0.0f);
    content.animated(fw::ui::AnimatedProperty::Opacity, opacity);
    content.animated(fw::ui::AnimatedProperty::TranslateY, offset);
    (void)reactive::create_effect([more_open, opacity, offset] {
        // The tracked read comes first and is the effect's only subscription. A closing run
        // returns here and leaves both values alone, so the content does not jump while the sheet
        // goes away.
        if (!more_sheet_is_open(more_open))
            return;
        // Whatever is read in here, such as the reduced motion choice, must not subscribe the
        // effect, or a change to it could replay the rise on a sheet that is already open.
        reactive::untrack([&] {
            // With no animation clock to drive a tween, or with reduced motion, the final values
            // are set directly; this also completes a rise that an earlier opening left halfway.
            if (animation::AnimationClock::try_current() == nullptr || tolvex::kit::reduced_motion()) {
                opacity.set(1.0f);
                offset.set(0.0f);
                return;
            }
            // The previous opening left the values at 1 and 0, so they go back to the start first;
            // tweening from there to the same targets would show no movement.
            opacity.set(0.0f);
            offset.set(RISE_FROM_PX);
            (void)opacity.tween(1.0f, RISE_DURATION, tolvex::kit::entrance_easing());
            (void)offset.tween(0.0f, RISE_DURATION, tolvex::kit::entrance_easing());
        });
    });
}

Element more_entry(const NavEntry& entry, reactive::Signal<bool> more_open) {
    // The closures below keep their own copy of the route, so none of them refers to the entry
    // after this function returns.
    const Route route(entry.route);
    const std::string label = fw::i18n::tr(entry.label_key);
    fw::ui::TransitionData transition;
    transition.properties = {"all"};
    transition.duration_ms = NAV_ENTRY_TRANSITION_MS;
    Style pressed;
    pressed.background([] { return ColourValue(tolvex::kit::theme_pressed_color()); });
    // Reduced motion is looked at once, when the entry is built; the pressed background applies
    // either way and only the scaling is left out.
    if (!tolvex::kit::reduced_motion())
        pressed = tolvex::kit::scale_style(pressed, NAV_ENTRY_PRESSED_SCALE);
    Style look;
    look.row()
        .items_center()
        .gap(kit::SPACE_LG_PX)
        .min_height(ENTRY_MIN_HEIGHT_PX)
        .padding_x(14)
        .shrink(0)
        .radius_from([] { return theme_radius_sm(); })
        .cursor(fw::ui::Cursor::Pointer)
        .transition(transition)
        .hover(Style().background([] { return ColourValue(tolvex::kit::theme_hover_color()); }))
        .pressed(pressed)
        .focus_visible(Style().outline(2, [] { return ColourValue(theme_ring_colour()); }))
        // more_entry_colors: the current entry in the accent colours, the others in the text colour.
        .colour(fw::ui::token("foreground"))
        .when([route] { return route_is_current(route); },
              Style().background(fw::ui::token("accent")).colour(fw::ui::token("accent-foreground")));
    // The test id is "more-" followed by the navigation entry's id without its first four
    // characters. That id must have at least four, since substr throws when the start lies past
    // the end.
    Element button = fw::ui::box(look)
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .label(label)
                         .test_id("more-" + nav_entry_test_id(entry.route).substr(4));
    // The helper returns the element to go on with, so the selected state and the children are
    // added to its result.
    button = tolvex::kit::on_press(button, [more_open, route] { close_after_navigate(more_open, route); });
    button.selected([route] { return route_is_current(route); });
    button.child(tolvex::kit::icon_element(entry.icon, ENTRY_ICON_PX));
    button.child(tolvex::kit::text_element(fw::i18n::tr(entry.label_key))
                     .style(Style().font_size(ENTRY_FONT_PX).font_weight(500).one_line().flex(1, 1, fw::ui::Len(0))));
    return button;
}

}  // namespace

// The read is tracked on purpose: the rise effect relies on it to run again at each opening, and
// an untracked read would leave it with its first run only.
bool more_sheet_is_open(reactive::Signal<bool> more_open) {
    return more_open.get();
}

void more_sheet_open_change(reactive::Signal<bool> more_open, bool open) {
    more_open.set(open);
}

// Used for entry presses, which close the sheet by writing the signal directly instead of going
// through the sheet's own close request. The signal is set whatever the route, so pressing the
// current entry closes the sheet too.
void close_after_navigate(reactive::Signal<bool> more_open, const Route& route) {
    navigate(route);
    more_open.set(false);
}

Element more_sheet_content(reactive::Signal<bool> more_open) {
    Element column = fw::ui::box(Style()
                                     .background(fw::ui::token("popover"))
                                     .radius_top_from([] { return theme_radius_xl(); })
                                     .border_top(1, fw::ui::token("border"))
                                     .shadow_preset("xl")
                                     .padding_x(12)
                                     .padding_top(8)
                                     .padding_bottom([] {
                                         // A reported inset replaces the fallback rather than
                                         // adding to it: 34 gives 34 pixels of padding, while 0
                                         // gives 12.
                                         const float inset = bottom_inset();
                                         return fw::ui::Len(inset > 0 ? inset : BOTTOM_PADDING_FALLBACK_PX);
                                     })
                                     .gap(kit::SPACE_2XS_PX))
                         .class_name(MORE_SHEET_CLASS)
                         .test_id("more-sheet");
    column.child(fw::ui::box(Style()
                                 .width(36)
                                 .height(5)
                                 .align_self(fw::ui::layout::Align::Center)
                                 .margin_bottom(8)
                                 .radius(9999)
                                 .background(fw::ui::token("border")))
                     .test_id("more-sheet-grabber"));
    for (const NavEntry& entry : MORE_ENTRIES)
        column.child(more_entry(entry, more_open));
    return column;
}

fw::ui::Child more_sheet(reactive::Signal<bool> more_open) {
    fw::ui::SheetProps props;
    // Both callbacks work on the caller's signal and the sheet is given no other open state here,
    // so a dismissal by the sheet and a change made elsewhere in the shell meet in one value.
    props.open = [more_open] { return more_sheet_is_open(more_open); };
    props.on_open_change = [more_open](bool open) { more_sheet_open_change(more_open, open); };
    props.side = fw::ui::PopupSide::Bottom;
    props.backdrop_style = Style().background([] { return ColourValue(tolvex::kit::theme_scrim_color()); });
    fw::ui::Sheet more = fw::ui::sheet(std::move(props));
    Element content = more_sheet_content(more_open);
    // The animation is bound to the content column, not to the sheet, so the backdrop takes no
    // part in this rise.
    rise_at_each_opening(content, more_open);
    more.child(content);
    return more.element();
}

}  // namespace tolvex::shell
