#pragma once
// Paint order of an element's children: by z-index, then in child order (a stable sort), so a row
// lifted to z-index 10 paints above its neighbours and takes hits first.
// Engine thread only.

#include "framework/ui/element/element_store.h"

#include <vector>

namespace framework::ui {

inline std::vector<ElementId> paint_order(ElementStore& store, const ElementNode& node) {
    std::vector<ElementId> order = node.children;
    const bool any_z = std::any_of(order.begin(), order.end(), [&](ElementId id) {
        const ElementNode* child = store.find(id);
        return child && child->computed.z_index != 0;
    });
    if (any_z)
        std::stable_sort(order.begin(), order.end(), [&](ElementId a, ElementId b) {
            return store.node(a).computed.z_index < store.node(b).computed.z_index;
        });
    return order;
}

}  // namespace framework::ui
