// scroll_into_view: finds the nearest scroll view above the referenced element, works out where the
// element lies in the view's content from the layout boxes (transforms do not count: they are paint
// effects, not places), and moves the view by the alignment. An element whose layout is not current
// (just built) is measured after the next frame.

#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/window_host.h"
#include "framework/ui/scroll/scroll_state.h"

#include <algorithm>

namespace framework::ui {

namespace {

bool layout_is_current(ElementId element) {
    for (const ElementNode* at = store().find(element); at; at = store().find(at->parent))
        if (at->is_style_dirty || store().layout().is_dirty(at->layout_node))
            return false;
    return true;
}

void scroll_now(ElementId target, ScrollAlign align, ScrollMotion motion) {
    const ElementNode* node = store().find(target);
    if (!node)
        return;
    // Up to the nearest scroll view, adding up the boxes' offsets.
    float x = 0;
    float y = 0;
    std::shared_ptr<ScrollViewState> state;
    for (ElementId at = target; store().contains(at);) {
        const ElementNode& n = store().node(at);
        const auto& box = store().layout().box(n.layout_node);
        x += box.x;
        y += box.y;
        if ((state = scroll_view_state(n.parent)))
            break;
        at = n.parent;
    }
    if (!state)
        return;
    const auto& own = store().layout().box(node->layout_node);
    const auto& view_box = store().layout().box(store().node(state->element).layout_node);
    const bool vertical = state->axis == ScrollAxis::Vertical;
    // Relative to the view's padding box: the offsets above are relative to its border box.
    const float start = vertical ? y - view_box.border[layout::Edge::Top] : x - view_box.border[layout::Edge::Left];
    const float length = vertical ? own.height : own.width;
    const float viewport =
        vertical ? view_box.height - view_box.border[layout::Edge::Top] - view_box.border[layout::Edge::Bottom]
                 : view_box.width - view_box.border[layout::Edge::Left] - view_box.border[layout::Edge::Right];
    const float current = axis_offset(*state).get_untracked();
    float wanted = current;
    switch (align) {
        case ScrollAlign::Start:
            wanted = start;
            break;
        case ScrollAlign::Center:
            wanted = start + length / 2 - viewport / 2;
            break;
        case ScrollAlign::End:
            wanted = start + length - viewport;
            break;
        case ScrollAlign::Nearest:
            if (start < current)
                wanted = start;
            else if (start + length > current + viewport)
                wanted = std::min(start, start + length - viewport);
            break;
    }
    set_scroll_position(Element(state->element), wanted, motion);
}

}  // namespace

void scroll_into_view(const ElementRef& reference, ScrollAlign align, ScrollMotion motion) {
    const ElementId target = reference.element();
    if (!store().contains(target))
        return;
    if (layout_is_current(target)) {
        scroll_now(target, align, motion);
        return;
    }
    if (WindowHost* host = store().host_of(target))
        host->after_next_frame([target, align, motion] { scroll_now(target, align, motion); });
}

}  // namespace framework::ui
