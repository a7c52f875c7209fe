#pragma once
// Menu: a pop-up list of actions opened by its trigger. The program supplies the trigger (the "trigger"
// slot), the entries and the panel's looks; the menu owns the rest: opening on a press of the trigger
// (or Enter, Space, ArrowDown, ArrowUp on it), placing the panel beside the trigger (below it, flipped
// above when there is no room, kept inside the window), keyboard navigation (arrows wrap, Home, End,
// Enter or Space choose), the focus (into the panel on opening, back to the trigger on closing), and
// closing when an item is chosen, on a press outside (which does not reach the page) or on Escape
// (which the page's own "escape" binding then does not see).
//     Menu m = menu({.popup_style = style().padding(4).min_width(220).radius(10).background(token("popover")),
//                    .starting_style = style().opacity(0).scale(0.96f).translate_y(-4),
//                    .ending_style = style().opacity(0).scale(0.98f)});
//     m.trigger(dots_button)
//      .child(menu_item([=] { play_next(); }).child(text("Play next")))
//      .child(menu_separator())
//      .child(reactive_child(playlist_entries));
//     return m.element();
// Entries given with child() are built with the menu and kept across openings (their reactive
// sections stay live); content() builds entries afresh at each opening and drops them after closing,
// for menus in long lists. Items may sit inside plain containers.
// Engine thread only; the menu belongs to the owner current at menu() and ends with its element.

#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element.h"

#include <functional>

namespace framework::ui {

using MenuProps = PanelPopupProps<4.0f>;

// element(), trigger(), child() (an item, a separator, a plain container of items, a reactive
// section), content(), open(), close() and is_open(): see PanelPopup.
class Menu : public PanelPopup<Menu> {
public:
    using PanelPopup::PanelPopup;
};

Menu menu(MenuProps props = {});

// An entry that runs on_select when chosen (a press, or Enter or Space while focused); the menu closes
// first. It has no look of its own: the program styles it (hover and focus blocks for its highlight).
// The pointer moving onto it gives it the focus, so keyboard and pointer share one highlight.
Element menu_item(std::function<void()> on_select);

// A line between groups of entries: 1 px high, 4 px of margin above and below, in "border".
Element menu_separator();

}  // namespace framework::ui
