// PointerRouter::wheel: the innermost element with wheel listeners takes a wheel turn; otherwise the
// innermost scroll view that can still move in the wheel's direction scrolls (an outer one takes over
// at the end of an inner one's range). Lines become WHEEL_LINE_PX each. A vertical turn passes a view
// that scrolls only horizontally (a shelf of cards in a page) on to the page; such a view takes the
// sideways turns, which shift+wheel gives (window_input.cpp), and the vertical ones only where no view
// around it scrolls vertically at all (a strip of tabs in a fixed header).

#include "framework/reactive/batch.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/input/listeners.h"
#include "framework/ui/input/pointer_router.h"

#include <algorithm>

namespace framework::ui {

namespace {

struct Range {
    float max_x = 0;
    float max_y = 0;
};

Range scroll_range(const ElementNode& node) {
    const auto& box = store().layout().box(node.layout_node);
    const float inner_w = box.width - box.border[layout::Edge::Left] - box.border[layout::Edge::Right];
    const float inner_h = box.height - box.border[layout::Edge::Top] - box.border[layout::Edge::Bottom];
    return {std::max(0.0f, box.content_width - inner_w), std::max(0.0f, box.content_height - inner_h)};
}

// Scrolls node by (dx, dy) px where it can; true when it moved.
bool scroll_by(ElementNode& node, float dx, float dy) {
    ScrollState& scroll = *node.scroll;
    const Range range = scroll_range(node);
    const QPointF now = effective_scroll_offset(store(), node);
    const float x = scroll.scrolls_x ? std::clamp(float(now.x()) + dx, 0.0f, range.max_x) : float(now.x());
    const float y = scroll.scrolls_y ? std::clamp(float(now.y()) + dy, 0.0f, range.max_y) : float(now.y());
    if (x == float(now.x()) && y == float(now.y()))
        return false;
    if (scroll.interrupt)
        scroll.interrupt();
    reactive::batch([&] {
        scroll.x.set(x);
        scroll.y.set(y);
    });
    return true;
}

}  // namespace

bool PointerRouter::wheel(QPointF window_point, WheelEvent event) {
    m_pointer = window_point;
    const float scale = event.mode == WheelEvent::Mode::Lines ? WHEEL_LINE_PX : 1.0f;
    const auto path = path_at(window_point);
    for (ElementId id : path) {
        ElementNode* node = store().find(id);
        if (!node)
            continue;
        if (listens_for<WheelEvent>(*node)) {
            bool invertible = false;
            const QPointF local = node->paint.to_window.inverted(&invertible).map(window_point);
            WheelEvent local_event = event;
            local_event.x = float(local.x());
            local_event.y = float(local.y());
            Element(id).dispatch(local_event);
            return true;
        }
        if (node->scroll && scroll_by(*node, event.dx * scale, event.dy * scale)) {
            refresh_hover_after_frame();
            return true;
        }
    }
    // Nothing took a vertical turn: sideways for the innermost horizontal view, unless a view around it
    // scrolls vertically (at the end of its range now, so the turn is its own and moves nothing).
    if (event.dx != 0 || event.dy == 0)
        return false;
    ElementNode* sideways = nullptr;
    for (ElementId id : path) {
        ElementNode* node = store().find(id);
        if (!node || !node->scroll)
            continue;
        if (node->scroll->scrolls_y && scroll_range(*node).max_y > 0)
            return false;
        if (!sideways && node->scroll->scrolls_x && !node->scroll->scrolls_y)
            sideways = node;
    }
    if (sideways && scroll_by(*sideways, event.dy * scale, 0)) {
        refresh_hover_after_frame();
        return true;
    }
    return false;
}

}  // namespace framework::ui
