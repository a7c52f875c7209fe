#pragma once
// Virtual items: what the virtual row and the virtual grid share. Their items lie in lines of `columns`
// (a row's lines are single items) a fixed pitch apart; only some lines are built: those in a band of the
// view plus an overscan on each side, the first and the last line, and the line of the item that had the
// focus last with the lines beside it, so that Tab, Shift+Tab and the arrows find built items next to it.
// Each run of lines left out is one spacer as long as they and their gaps, so built items sit where a
// layout of all of them would put them.
// Engine thread only; internal to the lists layer. Items are owned by the parent element's owner.

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/lists/virtual_row.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace framework::ui::virtual_lines {

struct LineRun {
    std::size_t first = 0;
    std::size_t last = 0;  // past the end
    bool operator==(const LineRun&) const = default;
};

// The band [start, end) of the flow, px from the first line's start, that shows.
struct Band {
    float start = 0;
    float end = 0;
};

// The runs of lines to have, in order, none touching the next; pitch 0 wants them all.
std::vector<LineRun> lines_to_build(std::size_t lines, float pitch, Band band, std::size_t overscan,
                                    std::optional<std::size_t> focused_line);

struct VirtualItems {
    struct Item {
        std::size_t index = 0;
        reactive::Owner owner;
        ElementId element;
    };
    struct Spacer {
        reactive::Owner owner;
        reactive::Signal<float> length;
        ElementId element;
    };

    std::function<Element(const VirtualRowItem&)> item;
    // A spacer whose length along the flow reads the signal.
    std::function<Element(reactive::Signal<float>)> spacer;
    float gap = 0;
    ElementId parent;
    std::size_t part = 0;
    reactive::Owner items_owner;
    reactive::Signal<std::optional<std::size_t>> focused;  // the item that had the focus last
    std::vector<Item> items;                                // in index order
    std::vector<Spacer> spacers;                            // in order along the flow
    bool is_built = false;                                  // the first items are there
};

// The items' state under the parent's owner, with a part of the parent's children for them.
std::shared_ptr<VirtualItems> make_virtual_items(const Element& parent,
                                                 std::function<Element(const VirtualRowItem&)> item,
                                                 std::function<Element(reactive::Signal<float>)> spacer, float gap);

// Brings the items to the runs of lines (of `columns` items, `pitch` apart, `count` items in all): items
// that stay keep their elements, those that left are disposed, new ones are built.
void reconcile(const std::shared_ptr<VirtualItems>& items, const std::vector<LineRun>& runs, std::size_t columns,
               std::size_t count, float pitch);

}  // namespace framework::ui::virtual_lines
