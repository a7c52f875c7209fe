/*
 * Walks the tree depth first and returns the first element that accepts the point, trying the last
 * painted child first and an element only after its children. The point stays in window
 * coordinates; each visit maps it into the element's own space.
 */
#include "framework/ui/element/hit_test.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/element/paint_order.h"

#include <algorithm>

namespace framework::ui {

namespace {

bool clips(const ElementNode& node) {
    return node.computed.layout.overflow != layout::Overflow::Visible || node.kind == ElementKind::Scroll;
}

ElementId visit(ElementStore& store, ElementId id, QPointF point) {
    ElementNode* node = store.find(id);
    if (!node || !node->paint.is_visited || node->computed.is_hidden())
        return {};
    const PointerEvents mode = node->computed.pointer_events;
    if (mode == PointerEvents::None)
        return {};
    bool invertible = false;
    const QTransform to_local = node->paint.to_window.inverted(&invertible);
    // A transform that flattens the box, such as a scale of 0, has no inverse, so nothing below it
    // is hit either.
    if (!invertible)
        return {};
    const QPointF local = to_local.map(point);
    const auto& box = store.layout().box(node->layout_node);
    const float slop = node->accessibility.hit_slop;
    // The far edges are exclusive: width 100 with slop 4 takes local x from -4 up to, but not
    // including, 104.
    const bool inside =
        local.x() >= -slop && local.y() >= -slop && local.x() < box.width + slop && local.y() < box.height + slop;
    // Children may overflow a box that does not clip, so a point outside it can still hit them.
    if (mode != PointerEvents::BoxOnly && (inside || !clips(*node))) {
        const auto order = paint_order(store, *node);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (ElementId hit = visit(store, *it, point); hit.is_valid())
                return hit;
    }
    if (inside && mode != PointerEvents::BoxNone)
        return id;
    return {};
}

}  // namespace

ElementId hit_test(ElementStore& store, ElementId root, QPointF window_point) {
    return visit(store, root, window_point);
}

}  // namespace framework::ui
