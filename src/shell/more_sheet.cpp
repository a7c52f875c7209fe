#include "shell/more_sheet.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "shell/bottom_sheet.h"
#include "shell/navigation.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"
#include "ui/controls/button_style.h"
#include "ui/controls/element_helpers.h"
#include "ui/controls/motion_helpers.h"
#include "ui/controls/theme_colors.h"

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float ENTRY_MIN_HEIGHT_PX = 48.0f;
constexpr float ENTRY_ICON_PX = 20.0f;
constexpr float ENTRY_FONT_PX = 15.0f;
constexpr float ENTRY_PRESSED_SCALE = 0.98f;
constexpr float ENTRY_TRANSITION_MS = 120.0f;
// Without a reported bottom inset the panel keeps this much room under its last entry.
constexpr float BOTTOM_PADDING_FALLBACK_PX = 12.0f;

Element more_entry(const NavEntry& entry, reactive::Signal<bool> more_open) {
    const Route route(entry.route);
    const std::string label = fw::i18n::tr(entry.label_key);
    fw::ui::TransitionData transition;
    transition.properties = {"all"};
    transition.duration_ms = ENTRY_TRANSITION_MS;
    Style pressed;
    pressed.background([] { return ColourValue(tolvex::ui::theme_pressed_color()); });
    if (!tolvex::ui::reduced_motion())
        pressed = tolvex::ui::scale_style(pressed, ENTRY_PRESSED_SCALE);
    Style look;
    look.row()
        .items_center()
        .gap(12)
        .min_height(ENTRY_MIN_HEIGHT_PX)
        .padding_x(14)
        .shrink(0)
        .radius_from([] { return theme_radius_sm(); })
        .cursor(fw::ui::Cursor::Pointer)
        .transition(transition)
        .hover(Style().background([] { return ColourValue(tolvex::ui::theme_hover_color()); }))
        .pressed(pressed)
        .focus_visible(Style().outline(2, [] { return ColourValue(theme_ring_colour()); }))
        // more_entry_colors: the current entry in the accent colours, the others in the text colour.
        .colour(fw::ui::token("foreground"))
        .when([route] { return route_is_current(route); },
              Style().background(fw::ui::token("accent")).colour(fw::ui::token("accent-foreground")));
    Element button = fw::ui::box(look)
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .label(label)
                         .test_id("more-" + nav_entry_test_id(entry.route).substr(4));
    button = tolvex::ui::on_press(button, [more_open, route] { close_after_navigate(more_open, route); });
    button.selected([route] { return route_is_current(route); });
    button.child(tolvex::ui::icon_element(entry.icon, ENTRY_ICON_PX));
    button.child(tolvex::ui::text_element(fw::i18n::tr(entry.label_key))
                     .style(Style().font_size(ENTRY_FONT_PX).font_weight(500).one_line().flex(1, 1, fw::ui::Len(0))));
    return button;
}

}  // namespace

bool more_sheet_is_open(reactive::Signal<bool> more_open) { return more_open.get(); }

void more_sheet_open_change(reactive::Signal<bool> more_open, bool open) { more_open.set(open); }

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
                                         const float inset = bottom_inset();
                                         return fw::ui::Len(inset > 0 ? inset : BOTTOM_PADDING_FALLBACK_PX);
                                     })
                                     .gap(2))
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
    BottomSheetOptions options;
    options.is_open = [more_open] { return more_sheet_is_open(more_open); };
    options.on_open_change = [more_open](bool open) { more_sheet_open_change(more_open, open); };
    options.backdrop = fw::ui::ColourValue(tolvex::ui::theme_scrim_color());
    options.content = [more_open] { return more_sheet_content(more_open); };
    options.test_id = "more-sheet-panel";
    return bottom_sheet(std::move(options));
}

}  // namespace tolvex::shell
