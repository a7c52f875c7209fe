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

#include <functional>
#include <memory>
#include <optional>

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/overlay/placement.h"

namespace framework::ui {

class PopupTrigger;
class PanelBody;

struct PopoverProps {
    float offset = 6;
    float margin = 8;
    PopupSide side = PopupSide::bottom;
    PopupAlign align = PopupAlign::center;
    Style popup_style;
    Style starting_style;
    Style ending_style;
    bool closes_on_escape = true;
    bool closes_on_outside_press = true;
    std::optional<reactive::Signal<bool>> open;
    std::function<void(bool)> on_open_change;
};

class Popover {
public:
    Popover(std::shared_ptr<PopupTrigger> state, std::shared_ptr<PanelBody> body);

    Element element() const;
    Popover& trigger(Element trigger);
    // Content kept across openings.
    Popover& child(const Child& content);
    // Content built at each opening (after the children), dropped after closing.
    Popover& content(Builder build);

    void open();
    void close();
    bool is_open() const;

private:
    std::shared_ptr<PopupTrigger> m_state;
    std::shared_ptr<PanelBody> m_body;
};

Popover popover(PopoverProps props = {});

}  // namespace framework::ui
