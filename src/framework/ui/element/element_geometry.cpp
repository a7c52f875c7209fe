/*
 * Works out where an element is painted, from its layout box, scroll offsets, painted style and
 * animated composite. transform_in_parent() handles one step, transform_to_window() chains the
 * steps up to the root, and rect_in_window() adds the checks that layout is current. Nothing here
 * lays out or restyles, so results are only as fresh as the last layout.
 */
#include "framework/ui/element/element_geometry.h"

#include "framework/ui/element/element_store.h"
#include "framework/ui/element/style_transitions.h"

#include <algorithm>

namespace framework::ui {

QPointF scroll_offset_of(const ElementNode& node) {
    if (!node.scroll)
        return {};
    // Read untracked, so asking for geometry inside an effect does not make that effect follow
    // scrolling.
    return {node.scroll->x.get_untracked(), node.scroll->y.get_untracked()};
}

QPointF effective_scroll_offset(const ElementStore& store, const ElementNode& node) {
    if (!node.scroll)
        return {};
    const auto& box = store.layout().box(node.layout_node);
    // The box size includes its borders, so they are added back to get the scroll range: content
    // 500 wide in a box of 300 with borders of 1 gives 500 - 300 + 2 = 202. The floor of 0 covers
    // content that fits and keeps the bounds valid for std::clamp.
    const float max_x = std::max(
        0.0f, box.content_width - box.width + box.border[layout::Edge::Left] + box.border[layout::Edge::Right]);
    const float max_y = std::max(
        0.0f, box.content_height - box.height + box.border[layout::Edge::Top] + box.border[layout::Edge::Bottom]);
    const QPointF raw = scroll_offset_of(node);
    return {std::clamp(raw.x(), 0.0, double(max_x)), std::clamp(raw.y(), 0.0, double(max_y))};
}

QTransform transform_in_parent(const ElementStore& store, const ElementNode& node) {
    const auto& box = store.layout().box(node.layout_node);
    QPointF origin(box.x, box.y);
    if (const ElementNode* parent = store.find(node.parent); parent && !node.is_scroll_fixed)
        origin -= effective_scroll_offset(store, *parent);
    const ComputedStyle& style = painted_style(node);
    float translate_x = style.translate_x;
    float translate_y = style.translate_y;
    float scale_x = style.scale;
    float scale_y = style.scale;
    float rotate = style.rotate;
    if (node.animated) {
        const AnimatedComposite& animated = node.animated->composite;
        // Offsets and angles add up while scales multiply, so a style scale of 0.5 with an
        // animated 2 gives 1 and needs no scaling.
        translate_x += animated.translate_x;
        translate_y += animated.translate_y;
        scale_x *= animated.scale_x;
        scale_y *= animated.scale_y;
        rotate += animated.rotate;
    }
    QTransform transform;
    transform.translate(origin.x() + translate_x, origin.y() + translate_y);
    if (scale_x != 1 || scale_y != 1 || rotate != 0) {
        const qreal cx = box.width / 2.0;
        const qreal cy = box.height / 2.0;
        // QTransform applies the last call first: a point is moved by minus the centre, scaled,
        // rotated, moved back, then placed in the parent. The centre therefore stays put. In a 100
        // by 40 box at scale 2, the corner (0, 0) lands at (-50, -20) before placement.
        transform.translate(cx, cy);
        if (rotate != 0)
            transform.rotate(rotate);
        if (scale_x != 1 || scale_y != 1)
            transform.scale(scale_x, scale_y);
        transform.translate(-cx, -cy);
    }
    return transform;
}

// The element's own opacity only, without its ancestors': a style opacity of 0.5 with an animated
// 0.5 gives 0.25.
float effective_opacity(const ElementNode& node) {
    const float own = painted_style(node).opacity;
    return node.animated ? own * node.animated->composite.opacity : own;
}

QTransform transform_to_window(const ElementStore& store, ElementId element) {
    QTransform result;
    for (const ElementNode* at = store.find(element); at; at = store.find(at->parent))
        result = result * transform_in_parent(store, *at);
    return result;
}

std::optional<QRectF> rect_in_window(ElementStore& store, ElementId element) {
    ElementNode* node = store.find(element);
    if (!node || !store.host_of(element))
        return std::nullopt;
    // The whole chain is checked, because a pending change in an ancestor can move this element
    // too.
    for (ElementNode* at = node; at; at = store.find(at->parent))
        if (at->is_style_dirty || store.layout().is_dirty(at->layout_node))
            return std::nullopt;
    const auto& box = store.layout().box(node->layout_node);
    // Gives the upright bounding rectangle: a 100 by 40 box rotated by 90 degrees reports 40 by
    // 100.
    return transform_to_window(store, element).mapRect(QRectF(0, 0, box.width, box.height));
}

}  // namespace framework::ui
