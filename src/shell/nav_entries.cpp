/*
 * Builds the sidebar's entry buttons, their labels and the section headings. An entry is put
 * together from a shared look, a colour style tied to its route, an icon and a label that appears
 * only while the sidebar is expanded. A press ends in navigate, which writes the route store, and
 * route_is_current reads that store inside the colour and selected closures, so the highlight
 * moves without rebuilding the buttons.
 */
#include "shell/nav_entries.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "shell/navigation.h"
#include "shell/style_tokens.h"

#include <QString>

#include <cctype>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Style;

namespace {

constexpr float ENTRY_GAP_PX = kit::SPACE_LG_PX;
constexpr float ENTRY_PADDING_X_PX = 10.0f;
constexpr float FOCUS_RING_PX = 2.0f;
constexpr float LABEL_FONT_PX = kit::TEXT_LG_PX;
constexpr float HEADING_FONT_PX = kit::TEXT_2XS_PX;
constexpr float HEADING_LETTER_SPACING_PX = 0.6f;

}  // namespace

std::string nav_entry_test_id(RouteKind route) {
    std::string id = "nav-";
    // The cast to unsigned char is needed because std::tolower is undefined for a negative value
    // other than EOF, and plain char may be signed.
    for (const char c : route_kind_name(route))
        id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return id;
}

// Reads the memo with a tracked get, so the show_when condition in nav_entry runs again when the
// sidebar folds or unfolds.
bool show_sidebar_labels(fw::reactive::Memo<bool> collapsed) {
    return !collapsed.get();
}

// The sizes are fixed numbers, while the radius, hover colour and ring colour are closures, so
// they are asked from the theme when the style is worked out and not frozen here.
Style nav_button_style() {
    fw::ui::TransitionData transition;
    transition.properties = {"all"};
    transition.duration_ms = NAV_ENTRY_TRANSITION_MS;
    Style look;
    look.row()
        .items_center()
        .gap(ENTRY_GAP_PX)
        .height(NAV_ENTRY_HEIGHT_PX)
        .padding_x(ENTRY_PADDING_X_PX)
        .shrink(0)
        .radius_from([] { return theme_radius_sm(); })
        .cursor(fw::ui::Cursor::Pointer)
        .transition(transition)
        .hover(Style().background([] { return ColourValue(tolvex::kit::theme_hover_color()); }))
        .focus_visible(Style().outline(FOCUS_RING_PX, [] { return ColourValue(theme_ring_colour()); }));
    // Decided once, as the kit's controls do: an entry built under reduced motion never shrinks.
    if (!tolvex::kit::reduced_motion())
        look.pressed(tolvex::kit::scale_style(Style(), NAV_ENTRY_PRESSED_SCALE));
    return look;
}

// Muted text is the base, and the when block lays the accent pair over it while its condition
// holds. The route is taken by value because that closure outlives the call.
Style nav_entry_colors(Route route) {
    // Added after the hover block, so the current entry keeps its accent under the pointer.
    return Style()
        .colour(fw::ui::token("muted-foreground"))
        .when([route = std::move(route)] { return route_is_current(route); },
              Style().background(fw::ui::token("accent")).colour(fw::ui::token("accent-foreground")));
}

Element nav_entry_label(std::function<std::string()> label) {
    // A flex basis of 0 with a minimum width of 0 gives the label only what the icon and gap leave
    // over, so a long translation cannot push the row wider.
    return fw::ui::text([label = std::move(label)] { return label(); })
        .style(Style().font_size(LABEL_FONT_PX).font_weight(500).one_line().flex(1, 1, fw::ui::Len(0)).min_width(0));
}

Element nav_entry(const NavEntry& entry, fw::reactive::Memo<bool> collapsed) {
    // The label key is a string_view, and the closures below live as long as the button, so they
    // carry a std::string copy of their own.
    const std::string key(entry.label_key);
    auto label = [key] { return fw::i18n::tr(key); };
    const Route route(entry.route);
    Element button = fw::ui::box(nav_button_style())
                         .role(fw::ui::Role::Button)
                         .focusable(true)
                         .test_id(nav_entry_test_id(entry.route));
    button = tolvex::kit::on_press(button, [route] { navigate(route); });
    button.selected([route] { return route_is_current(route); });
    // The accessible name is set on the button itself, outside the show_when below, so it does not
    // depend on the visible label being built.
    button.label([label] { return label(); });
    button.style(nav_entry_colors(route));
    button.child(tolvex::kit::icon_element(entry.icon, NAV_ICON_PX));
    button.child(fw::ui::show_when([collapsed] { return show_sidebar_labels(collapsed); },
                                   [label] { return nav_entry_label(label); }));
    return button;
}

Element nav_section_heading(std::string_view key) {
    // Upper-casing goes through QString because the text is UTF-8: changing it byte by byte would
    // miss letters such as "é", which take two bytes. The result is a plain string fixed when the
    // heading is built, unlike the entry labels, which are closures.
    const std::string upper = QString::fromStdString(fw::i18n::tr(key)).toUpper().toStdString();
    return fw::ui::text(upper).style(Style()
                                         .font_size(HEADING_FONT_PX)
                                         .font_weight(600)
                                         .letter_spacing(HEADING_LETTER_SPACING_PX)
                                         .colour(fw::ui::token("muted-foreground"))
                                         .padding_x(10)
                                         .padding_top(16)
                                         .padding_bottom(4)
                                         .one_line());
}

}  // namespace tolvex::shell
