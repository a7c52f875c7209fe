/*
 * Builds the bottom bar of tabs for narrow windows. Page tabs and More share tab_entry and differ
 * in the two closures they pass: one tells whether the tab is current, the other runs on a press.
 * For a page tab both work on its route. For More they work on one signal created with the bar,
 * which the sheet receives as well, so the button and the sheet agree on whether it is open.
 */
#include "shell/tab_bar.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "shell/more_sheet.h"
#include "shell/navigation.h"
#include "shell/style_tokens.h"
#include "shell/width_class.h"

#include <utility>

namespace tolvex::shell {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float TAB_MIN_HEIGHT_PX = 48.0f;
constexpr float TAB_ICON_PX = 20.0f;
constexpr float TAB_FONT_PX = 10.5f;  // a label under a 20 px icon in a 48 px tab: smaller than any step
constexpr float TAB_PRESSED_SCALE = 0.94f;
constexpr float TAB_TRANSITION_MS = 120.0f;

// The key is copied into a string the closure owns, because a string_view would dangle if its text
// went away before the closure did.
LabelClosure label_of(std::string_view key) {
    return std::make_shared<const std::function<std::string()>>([key = std::string(key)] { return fw::i18n::tr(key); });
}

}  // namespace

bool more_tab_is_current(reactive::Signal<bool> more_open) {
    // While the sheet is open the routes are not looked at. Once it closes, More stays current
    // only if one of the MORE_ENTRIES routes is shown.
    if (more_open.get())
        return true;
    for (const NavEntry& entry : MORE_ENTRIES)
        if (route_is_current(Route(entry.route)))
            return true;
    return false;
}

void open_more_sheet(reactive::Signal<bool> more_open) {
    // Sets true instead of flipping, so pressing More again while the sheet is open leaves it
    // open.
    more_open.set(true);
}

// Both closures are called through their pointers without a check, so neither may be null. Sharing
// `is_current` by pointer lets the colour and the selected state use the same function, which
// keeps them in agreement.
Element tab_entry(tolvex::kit::Icon icon, LabelClosure label, CurrentClosure is_current, std::function<void()> press) {
    fw::ui::TransitionData transition;
    transition.properties = {"all"};
    transition.duration_ms = TAB_TRANSITION_MS;
    Style look;
    // A zero basis with equal growth gives tabs the same width whatever their labels: five tabs in
    // a 400 px bar get 80 px each. The zero minimum width lets a long label be cut instead of
    // widening its tab.
    look.flex(1, 1, fw::ui::Len(0))
        .min_width(0)
        .min_height(TAB_MIN_HEIGHT_PX)
        .padding_y(8)
        .center()
        .gap(kit::SPACE_2XS_PX)
        .cursor(fw::ui::Cursor::Pointer)
        .transition(transition)
        .focus_visible(Style().outline(2, [] { return ColourValue(theme_ring_colour()); }))
        .colour([is_current] { return ColourValue(tab_colors(*is_current)); });
    // Checked once, while the tab is built, so a later change of the motion preference reaches
    // only tabs built after it.
    if (!tolvex::kit::reduced_motion())
        look.pressed(tolvex::kit::scale_style(Style(), TAB_PRESSED_SCALE));
    Element tab = fw::ui::box(look).role(fw::ui::Role::Tab).focusable(true).label((*label)());
    tab.selected([is_current] { return (*is_current)(); });
    tab = tolvex::kit::on_press(tab, std::move(press));
    tab.child(tolvex::kit::icon_element(icon, TAB_ICON_PX));
    // The label closure is evaluated here and above for the accessible name, and both results are
    // plain strings fixed at build time.
    tab.child(fw::ui::text((*label)()).style(Style().font_size(TAB_FONT_PX).font_weight(500).one_line()));
    return tab;
}

Element route_tab(tolvex::kit::Icon icon, LabelClosure label, Route route) {
    // The route is captured by value, since both closures outlive this call.
    auto is_current = std::make_shared<const std::function<bool()>>([route] { return route_is_current(route); });
    // The first four characters of the entry's test id are replaced with "tab-". An id of exactly
    // four characters leaves just "tab-", and a shorter one makes substr throw std::out_of_range.
    return tab_entry(icon, std::move(label), std::move(is_current), [route] { navigate(route); })
        .test_id("tab-" + nav_entry_test_id(route.kind()).substr(4));
}

Element tab_bar() {
    // 1. The sheet's flag, made with the bar.
    const auto more_open = reactive::create_signal(false);
    // 2. and 3. The bar.
    Element bar = fw::ui::box(Style()
                                  .row()
                                  .shrink(0)
                                  .background([] { return ColourValue(theme_sidebar_colour()); })
                                  .border_top(1, fw::ui::token("border"))
                                  .padding_bottom([] { return fw::ui::Len(bottom_inset()); }))
                      .class_name(TAB_BAR_CLASS)
                      .role(fw::ui::Role::TabList)
                      .test_id("tab-bar");
    // 4. The four page tabs, More, and the sheet.
    for (const NavEntry& entry : TAB_ENTRIES)
        bar.child(route_tab(entry.icon, label_of(entry.label_key), Route(entry.route)));
    // Capturing the signal copies a handle, not the flag, so this closure sees what the press
    // handler below sets.
    auto more_current =
        std::make_shared<const std::function<bool()>>([more_open] { return more_tab_is_current(more_open); });
    bar.child(tab_entry(tolvex::kit::Icon::More, label_of("nav.more"), std::move(more_current), [more_open] {
                  open_more_sheet(more_open);
              }).test_id("tab-more"));
    // The sheet is a child of the bar, so it is built and removed together with the bar and the
    // signal they share.
    bar.child(more_sheet(more_open));
    return bar;
}

}  // namespace tolvex::shell
