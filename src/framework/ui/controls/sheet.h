#pragma once
// Sheet: a panel that slides over the page from one edge of the window (the bottom by default) with a
// backdrop behind it. It shows while its open state holds: the caller's closure (a memo of the page's
// flag) when given, else its own state. Escape, a press on the backdrop and a swipe of the panel
// towards its edge each ask to close, as the props allow: the request goes to on_open_change(false) and,
// for a sheet that keeps its own state, closes it. While open it is modal: the page's bindings hold
// back, Escape goes to the sheet first, Tab stays inside it, and the focus returns when it closes.
//     Sheet more = sheet({.open = [=] { return more_open.get(); },
//                         .backdrop_style = style().background(token("scrim", "background")),
//                         .on_open_change = [=](bool now) { more_open.set(now); }});
//     more.child(entries_column);
//     return more.element();   // takes no room in the page
// Content given with child() is built once and moved into each opening. Detents are not supported:
// the panel takes its content's size along the edge.
// Engine thread only; the sheet belongs to the owner current at sheet() and ends with its element.

#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/overlay/placement.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace framework::ui {

class SheetState;

// How far (px) the panel must be swiped towards its edge for the sheet to close on release.
inline constexpr float SHEET_SWIPE_CLOSE_PX = 64.0f;

struct SheetProps {
    // Read tracked: the sheet shows while it holds. Absent: the sheet keeps its own state.
    std::function<bool()> open;
    PopupSide side = PopupSide::Bottom;
    bool closes_on_swipe = true;
    bool closes_on_escape = true;
    bool closes_on_backdrop_press = true;
    Style backdrop_style;
    Style panel_style;
    // Reports the open state the sheet asks for (false after a swipe, Escape or a backdrop press).
    std::function<void(bool)> on_open_change;
};

class Sheet {
public:
    explicit Sheet(std::shared_ptr<SheetState> state) : m_state(std::move(state)) {}

    // The component element to place in the page; it takes no room and no input.
    Element element() const;
    // Content kept across openings.
    Sheet& child(const Child& content);
    // For a sheet that keeps its own state; a controlled one reports the request instead.
    void open();
    void close();
    bool is_open() const;

private:
    std::shared_ptr<SheetState> m_state;
};

Sheet sheet(SheetProps props = {});

}  // namespace framework::ui
