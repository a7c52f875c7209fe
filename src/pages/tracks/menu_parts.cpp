/*
 * Builds pop-up menus from the framework's own menu controls, adding the icon and label layout and
 * the theme styling around them. present_menu joins a trigger to a content builder: the three
 * style functions are handed over when the menu is made, while the builder waits inside a closure
 * until an opening. What it returns is then turned into a flat list of elements in the same order.
 */
#include "pages/tracks/menu_parts.h"

#include "framework/ui/controls/menu.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"

namespace tolvex::tracks {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr float ITEM_HEIGHT_PX = 30.0f;
constexpr float ITEM_ICON_PX = 14.0f;
constexpr float ITEM_LABEL_PX = kit::TEXT_BASE_PX;
constexpr float PANEL_MIN_WIDTH_PX = 220.0f;
constexpr float PANEL_RADIUS_PX = 10.0f;

}  // namespace

// The label is used twice: copied for the item's own label first, then moved into the visible
// text. The chain runs left to right, so the move has to stay last, or the item would be labelled
// from a moved-from string.
Element menu_item(kit::Icon icon, std::string label, std::function<void()> on_choose) {
    // The platform's item: chosen by a press, Enter or Space, it runs the action and closes its menu.
    return fw::ui::menu_item(std::move(on_choose))
        .style(style()
                   .row()
                   .items_center()
                   .gap(kit::SPACE_MD_PX)
                   .padding_x(8)
                   .height(ITEM_HEIGHT_PX)
                   .shrink(0)
                   .radius(6)
                   .cursor(fw::ui::Cursor::Pointer)
                   .hover(style().background(token("hover", "accent")))
                   .focus(style().background(token("hover", "accent"))))
        .class_name("menu-item")
        .label(label)
        .child(kit::icon_element(icon, ITEM_ICON_PX).style(style().colour(token("muted-foreground"))))
        .child(kit::text_element(std::move(label)).style(style().font_size(ITEM_LABEL_PX).one_line()));
}

Element menu_separator() {
    return fw::ui::menu_separator().class_name("menu-separator");
}

Element menu_group(std::vector<Element> entries) {
    Element group = fw::ui::box();
    // The result of child() is dropped, so this relies on the call changing `group` itself. No
    // entries give an empty box.
    for (const Element& entry : entries)
        group.child(entry);
    return group;
}

Style menu_panel_style() {
    return style()
        .padding(4)
        .min_width(PANEL_MIN_WIDTH_PX)
        .radius(PANEL_RADIUS_PX)
        .background(token("popover"))
        .border(1, token("border"))
        .shadow_preset("xl")
        .colour(token("popover-foreground", "foreground"));
}

Style menu_opening_style() {
    return style().opacity(0.0f).scale(0.96f).translate_y(-4.0f);
}

// There is no translate_y here, so the panel shrinks and fades in place on closing and does not
// slide back up.
Style menu_closing_style() {
    return style().opacity(0.0f).scale(0.98f);
}

// The builder is captured by copy because it runs long after this function has returned, and
// possibly many times. Whatever it captures in turn must stay valid for as long as the menu can be
// opened.
Element present_menu(Element trigger, MenuContent content) {
    fw::ui::Menu menu = fw::ui::menu({.offset = MENU_OFFSET_PX,
                                      .popup_style = menu_panel_style(),
                                      .starting_style = menu_opening_style(),
                                      .ending_style = menu_closing_style()});
    menu.trigger(std::move(trigger));
    // Built at each opening and dropped at its close: a long list keeps no menus' entries alive, and
    // each opening asks for a web source's playlists afresh.
    menu.content([content]() -> fw::ui::Built {
        std::vector<Element> entries;
        // Calling an empty std::function throws, so a missing builder gives a menu without
        // entries.
        if (!content)
            return entries;
        // A Child that holds an element is passed on as it is, and another kind is boxed, since
        // the list takes elements only. An item, a reactive group and a separator thus become
        // three elements, with the middle one wrapped.
        for (const fw::ui::Child& child : content()) {
            if (const Element* element = child.element())
                entries.push_back(*element);
            else
                entries.push_back(fw::ui::box().child(child));  // a reactive group in a plain container
        }
        return entries;
    });
    return menu.element();
}

}  // namespace tolvex::tracks
