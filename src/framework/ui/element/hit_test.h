#pragma once
// Hit testing by element: the topmost element under a window point, as the last paint pass placed
// them (transforms, clipping and z order included). pointer-events "none" takes the element and its
// subtree out; "box-none" lets the children take hits but not the element; "box-only" takes hits on the
// element but not on its children. The accessibility hit slop widens an element's target.
// Engine thread only.

#include "framework/ui/element/element_id.h"

#include <QPointF>

namespace framework::ui {

class ElementStore;

// An invalid id when nothing that takes hits is there.
ElementId hit_test(ElementStore& store, ElementId root, QPointF window_point);

}  // namespace framework::ui
