#pragma once
// FlexItem and FlexLine: the running state of the flex algorithm for one in-flow child and one line.
// Sizes are border-box unless a name says "outer" (margins included); each field says which step fills it.
// Plain values; engine thread, alive for one FlexLayout run.

#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/layout_style.h"
#include "framework/ui/layout/node_id.h"

#include <cstddef>
#include <optional>

namespace framework::ui::layout {

struct FlexItem {
    // Step 1: what the child's style says, resolved against the container's content box.
    NodeId node;
    const LayoutStyle* style = nullptr;
    BoxModel box;
    Align align = Align::Stretch;  // align-self with auto replaced by the container's align-items

    // Step 3: the main size the item starts from, and the limits flexing must respect. min_main includes
    // the automatic minimum (the content's min-content size) when min-width/min-height is auto.
    float flex_base_size = 0;
    bool has_definite_basis = false;  // from flex-basis or the main size, not from the content
    float hypothetical_main_size = 0;
    float min_main = 0;
    std::optional<float> max_main;
    // An item whose base size is its own main size cannot fall below its automatic minimum unless its line
    // shrinks, so that minimum (which measures the content) is left for step 6 to work out when needed.
    bool is_minimum_deferred = false;
    // The cross size used to measure the item's content while its main size is unknown (column items).
    std::optional<float> measuring_cross_size;

    // Step 6: the flexed main size. An item is frozen once its size is final for this line; violation is
    // how far the last clamp moved it (positive: it hit its minimum).
    float target_main_size = 0;
    bool is_frozen = false;
    float violation = 0;

    // Steps 7 and 11: the cross size before and after stretching.
    float hypothetical_cross_size = 0;
    float target_cross_size = 0;
    bool is_stretched = false;

    // Steps 12 and 14: the border box's offsets from the container's border box.
    float main_position = 0;
    float cross_position = 0;

    float outer(Axis axis, float size) const { return size + box.margins(axis); }
};

// How far the items of a line may pass the length it breaks at. Browsers lay out in 1/64 px units and
// truncate percentages to them, so a sum of floats that passes the limit by less than one unit would not
// pass it in a browser.
inline constexpr float LINE_BREAK_TOLERANCE = 0.99f / 64.0f;

struct FlexLine {
    std::size_t first_item = 0;
    std::size_t item_count = 0;
    // Step 8: the outer cross size of the tallest item (or the container's, single-line); step 10 grows it.
    float cross_size = 0;
    // Step 13: the line's offset from the container's border box.
    float cross_position = 0;
};

}  // namespace framework::ui::layout
