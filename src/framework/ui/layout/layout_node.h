#pragma once
// LayoutNode: the record a LayoutTree keeps per node: what the caller set (style, measure callback, children)
// beside what layout wrote (box, cache, flags). Internal to the layout library.
// Engine thread; owned by its LayoutTree.

#include "framework/ui/layout/layout_box.h"
#include "framework/ui/layout/layout_cache.h"
#include "framework/ui/layout/layout_style.h"
#include "framework/ui/layout/measure.h"
#include "framework/ui/layout/node_id.h"

#include <cstdint>
#include <vector>

namespace framework::ui::layout {

struct LayoutNode {
    // Input, set through LayoutTree.
    LayoutStyle style;
    MeasureFunction measure;  // set only on leaves
    NodeId parent;
    std::vector<NodeId> children;

    // Output and bookkeeping, written by layout.
    LayoutBox box;
    LayoutCache cache;
    bool is_dirty = true;
    bool box_changed = false;

    // Slot state: a destroyed node's slot is reused with the next generation.
    std::uint32_t generation = 0;
    bool is_alive = false;
};

}  // namespace framework::ui::layout
