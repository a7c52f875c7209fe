#pragma once
// LayoutBox: what layout computed for one node, kept apart from the style it read.
// Positions are relative to the parent's border box, so moving a parent leaves its subtree's boxes as they are.
// Plain value; written only by LayoutTree::compute_layout on the engine thread.

#include "framework/ui/layout/geometry.h"

namespace framework::ui::layout {

struct LayoutBox {
    // The border box, relative to the parent's border box (the root: relative to the viewport's origin).
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // The extent of the children's margin boxes plus the end padding, never smaller than the padding box:
    // what a scroll container scrolls through.
    float content_width = 0;
    float content_height = 0;

    // The resolved edges, for painting and hit testing.
    Edges<float> margin;
    Edges<float> border;
    Edges<float> padding;

    bool operator==(const LayoutBox&) const = default;
};

}  // namespace framework::ui::layout
