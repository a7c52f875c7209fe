#pragma once
// Virtual row: a horizontal scroll view over a number of items of one fixed width, a fixed gap apart, of
// which only some exist: those in view plus VIRTUAL_ROW_OVERSCAN on each side, the first and the last,
// and the one that had the focus last with its two neighbours. Tab and Shift+Tab therefore meet every
// item in order, coming from before the row, from after it or from an item, as though all were built.
//  - Items flow in the row, so it is as tall as they are; each run of items not built is one spacer as
//    wide as they and their gaps. Item i starts at i × (width + gap), as in a row of all of them.
//  - An item that gets the focus from the keyboard is scrolled whole into view.
//  - The builder hears whether the item is built with the row or later (scrolled or tabbed to), so
//    that the row's first items may enter one after another and one that comes into view later at once.
//     Element shelf = virtual_row({.count = cards.size(), .item_width = 168, .gap = 8,
//                                  .item = [=](const VirtualRowItem& at) { return card(cards[at.index]); }});
// Engine thread only; items are owned by the row element's owner, each under an owner of its own.

#include "framework/ui/element/element.h"

#include <cstddef>
#include <functional>

namespace framework::ui {

// Items kept beyond each edge of the view, so a small scroll shows items that are already built.
inline constexpr std::size_t VIRTUAL_ROW_OVERSCAN = 2;

struct VirtualRowItem {
    std::size_t index = 0;
    bool with_row = false;  // built with the row, not brought into view later
};

struct VirtualRowProps {
    std::size_t count = 0;
    float item_width = 0;  // each item's own width; the builder makes it so
    float gap = 0;
    std::function<Element(const VirtualRowItem&)> item;
    std::size_t overscan = VIRTUAL_ROW_OVERSCAN;
};

// The row's element is its scroll view; the caller's style goes to the view.
Element virtual_row(VirtualRowProps props, const Style& style = {});

}  // namespace framework::ui
