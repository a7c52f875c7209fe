#pragma once
// Virtual grid: a number of items of one fixed width in rows that wrap (as many a row as the grid's width
// holds, a fixed gap apart across and down), laid out in the nearest vertical scroll view around it, of
// which only some rows exist: those in view plus VIRTUAL_GRID_OVERSCAN above and below, the first and the
// last, and the row of the item that had the focus last with the rows above and below it. Tab and
// Shift+Tab therefore meet every item in order, as though all were built (the virtual row's rule, by rows).
//  - Item i sits in row i / columns, column i % columns, as in a wrapping row of all of them; each run of
//    rows not built is one spacer as tall as they and their gaps. A new width changes the columns.
//  - Every item is as tall as the first, measured once it is laid out (`item_height` stands in until then).
//  - An item that gets the focus from the keyboard is scrolled whole into view; the builder hears whether
//    it is built with the grid or later, as the virtual row's builder does.
//     Element grid = virtual_grid({.count = cards.size(), .item_width = 168, .item_height = 230, .gap = 16,
//                                  .item = [=](const VirtualRowItem& at) { return card(cards[at.index]); }});
// Engine thread only; items are owned by the grid element's owner, each under an owner of its own.

#include "framework/ui/element/element.h"
#include "framework/ui/lists/virtual_row.h"

#include <cstddef>
#include <functional>

namespace framework::ui {

// Rows kept beyond each edge of the view, so a small scroll shows rows that are already built.
inline constexpr std::size_t VIRTUAL_GRID_OVERSCAN = 1;

struct VirtualGridProps {
    std::size_t count = 0;
    float item_width = 0;   // each item's own width; the builder makes it so
    float item_height = 0;  // the items' height as expected, until the first is measured
    float gap = 0;
    std::function<Element(const VirtualRowItem&)> item;
    std::size_t overscan = VIRTUAL_GRID_OVERSCAN;
};

// How many items of `item_width` a row of `width` holds, `gap` apart; at least one.
[[nodiscard]] std::size_t virtual_grid_columns(float width, float item_width, float gap);

// The grid's element is a wrapping row; the caller's style comes after its own (no padding: the items
// fill its width).
Element virtual_grid(VirtualGridProps props, const Style& style = {});

}  // namespace framework::ui
