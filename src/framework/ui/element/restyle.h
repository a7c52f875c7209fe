#pragma once
// Restyling: recomputes the computed style of every style-dirty element under a root, parents before
// children, reading only the caches of bound entries (no closure runs here). What changed decides what
// follows: a different layout style goes to the layout tree, a different text style re-measures, a
// visible difference marks the element for repainting (its whole subtree when opacity, transform or
// clipping changed), and a different inherited part restyles the children.
// Engine thread only; called by the window at the start of a frame.

#include "framework/ui/element/element_id.h"

namespace framework::ui {

class ElementStore;

// Returns how many elements were recomputed.
std::size_t restyle_tree(ElementStore& store, ElementId root);

}  // namespace framework::ui
