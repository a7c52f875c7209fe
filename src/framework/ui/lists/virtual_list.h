#pragma once
// Virtual list: a vertical scroll view over a reactive number of rows of one fixed height, of which only
// the rows in view (plus VIRTUAL_LIST_OVERSCAN above and below) exist. The list never measures a row:
// row i's slot starts at inset.top + i × row_height.
//  - A row is built, under an owner of its own, when its position comes into view, and disposed with
//    that owner when it leaves; the row builder gets a slot whose position signal says where it is.
//  - Rows are keyed by 64-bit keys (a reactive list, one per position; positions serve as keys when
//    none are given). A key that stays in view keeps its row across reorders: only the row's position
//    signal changes. Equal keys are tolerated: their rows are matched in order of position.
//  - Each row element is placed absolutely at the top of its slot between the left and right insets;
//    it gives its own height (normally the row height, margins included). Rows paint in z order, so a
//    dragged row lifted to z-index 10 paints over its neighbours; the view clips them all.
//  - The list grows into the free space of a flex column (grow 1, shrink 1, basis 0, min height 0); a
//    sibling appearing above it shrinks its viewport and rebuilds nothing. `extra_bottom` adds room after
//    the last row, so the owner can scroll by such a sibling's height (keeping the rows where they were on
//    screen) even when the rows do not fill the view.
//     Element list = virtual_list({.count = [=] { return tracks.with([](auto& t) { return t.size(); }); },
//                                  .keys = [=] { return keys_of(tracks.get()); },
//                                  .row_height = 56, .insets = {4, 4, 4, 4},
//                                  .row = [=](const VirtualRow& slot) { return track_row(slot); }});
// Engine thread only; rows are owned by the list element's owner.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/scroll/scroll_view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace framework::ui {

// Rows kept beyond each edge of the view, so a small scroll shows rows that are already built.
inline constexpr std::size_t VIRTUAL_LIST_OVERSCAN = 3;

struct VirtualRow {
    reactive::Signal<std::size_t> position;  // reading it subscribes; changes when the row moves
    std::uint64_t key = 0;
};

struct VirtualListInsets {
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
};

struct VirtualListProps {
    std::function<std::size_t()> count;                // reactive
    std::function<std::vector<std::uint64_t>()> keys;  // reactive, one per position; optional
    float row_height = 56;
    VirtualListInsets insets;
    std::function<Element(const VirtualRow&)> row;
    std::size_t overscan = VIRTUAL_LIST_OVERSCAN;
    std::function<float()> extra_bottom;  // reactive, px after the bottom inset; optional
};

// The list's element is its scroll view; the caller's style comes after the list's own.
Element virtual_list(VirtualListProps props, const Style& style = {});

// Rows alive now, and the positions they show, in position order (tests, the harness).
std::size_t virtual_list_row_count(const Element& list);
std::vector<std::size_t> virtual_list_positions(const Element& list);

// Scrolls so that the row at position shows with the alignment (no row need exist for it).
void scroll_row_into_view(const Element& list, std::size_t position, ScrollAlign align = ScrollAlign::Nearest,
                          ScrollMotion motion = ScrollMotion::Animated);

}  // namespace framework::ui
