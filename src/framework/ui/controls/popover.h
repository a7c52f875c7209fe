#pragma once
// Popover: a panel of free content (a form, a colour picker) opened by its trigger and placed below it,
// centred on it, 6 px away and at least 8 px inside the window (flipped above when there is no room).
// Escape and a press outside close it; the press outside does not reach the page. Its open state may be
// the caller's signal, read and written: the popover shows while it holds, and its own openings and
// closings write it (and are reported to on_open_change). On opening, the focus goes to the first
// control in the panel that takes Tab (else to the panel); Tab stays inside; on closing it goes back.
//     auto open = create_signal(false);
//     Popover p = popover({.popup_style = panel_look, .open = open});
//     p.trigger(save_button).child(name_form);
// Engine thread only; the popover belongs to the owner current at popover() and ends with its element.

#include "framework/ui/controls/popup_trigger.h"
#include "framework/ui/element/element.h"

namespace framework::ui {

using PopoverProps = PanelPopupProps<6.0f>;

// element(), trigger(), child() (content kept across openings), content() (built at each opening),
// open(), close() and is_open(): see PanelPopup.
class Popover : public PanelPopup<Popover> {
public:
    using PanelPopup::PanelPopup;
};

Popover popover(PopoverProps props = {});

}  // namespace framework::ui
