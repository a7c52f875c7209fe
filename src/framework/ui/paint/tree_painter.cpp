#include "framework/ui/paint/tree_painter.h"

#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/paint_order.h"
#include "framework/ui/paint/box_painter.h"
#include "framework/ui/paint/box_shape.h"
#include "framework/ui/text/text_block.h"

#include <QPainter>

#include <cmath>

namespace framework::ui {

namespace {

bool clips_children(const ElementNode& node) {
    return node.computed.layout.overflow != layout::Overflow::Visible || node.kind == ElementKind::Scroll;
}

// What the element itself may draw on, in its own coordinates: the border box grown by its shadows and
// its outline, and by a text's lines where they run past the box (so a text that grew past a fixed width
// repaints, and clears, all of what it draws, not only its box).
QRectF own_visual_rect(const ElementNode& node, const layout::LayoutBox& box) {
    QRectF rect(0, 0, box.width, box.height);
    QRectF visual = rect;
    if (node.kind == ElementKind::Text && node.text) {
        const QRectF content = inner_rect(inner_rect(rect, box.border), box.padding);
        if (content.width() > 0 && content.height() > 0)
            visual = visual.united(
                node.text->painted_rect(float(content.width()), float(content.height())).translated(content.topLeft()));
    }
    for (const ResolvedShadow& shadow : node.computed.shadows) {
        const qreal grow = shadow.spread + shadow.blur + 1;
        visual = visual.united(rect.adjusted(-grow, -grow, grow, grow).translated(shadow.x, shadow.y));
    }
    if (node.computed.outline_style != LineStyle::None && node.computed.outline_width > 0) {
        const qreal grow = node.computed.outline_offset + node.computed.outline_width + 1;
        visual = visual.united(rect.adjusted(-grow, -grow, grow, grow));
    }
    return visual;
}

}  // namespace

void TreePainter::place(ElementStore& store, ElementId root, const QRectF& viewport, DirtyRegion& dirty) {
    place_node(store, root, QTransform(), viewport, dirty, false);
}

void TreePainter::place_node(ElementStore& store, ElementId id, const QTransform& parent_to_window, const QRectF& clip,
                             DirtyRegion& dirty, bool force) {
    ElementNode* node = store.find(id);
    if (!node)
        return;
    const QTransform to_window = transform_in_parent(store, *node) * parent_to_window;
    const bool was_visited = node->paint.is_visited;
    const bool moved = !was_visited || to_window != node->paint.to_window;
    // Nothing changed here or below, and it did not move: what the last pass found still holds.
    if (!force && !moved && !node->is_paint_dirty && !node->is_subtree_paint_dirty && !node->has_paint_dirty_descendant)
        return;
    ++m_stats.placed;
    const bool force_children = force || moved || node->is_subtree_paint_dirty;
    const QRectF old_bounds = node->paint.bounds;
    const QRectF old_subtree = node->paint.subtree_bounds;
    const auto& box = store.layout().box(node->layout_node);

    node->paint.to_window = to_window;
    const bool hidden = node->computed.is_hidden();
    QRectF own = hidden ? QRectF() : node->paint.to_window.mapRect(own_visual_rect(*node, box)).intersected(clip);
    QRectF subtree = own;
    if (!hidden) {
        QRectF child_clip = clip;
        if (clips_children(*node))
            child_clip = clip.intersected(node->paint.to_window.mapRect(QRectF(0, 0, box.width, box.height)));
        // A clipped-away subtree (rows scrolled out of view) is not visited; the container's own
        // repaint covers it when it comes back into view.
        if (!child_clip.isEmpty())
            for (std::size_t i = 0; i < node->children.size(); ++i) {
                const ElementId child = node->children[i];
                place_node(store, child, node->paint.to_window, child_clip, dirty, force_children);
                if (const ElementNode* c = store.find(child))
                    subtree = subtree.united(c->paint.subtree_bounds);
            }
    }
    node = store.find(id);
    node->paint.bounds = own;
    node->paint.subtree_bounds = subtree;
    node->paint.is_visited = true;
    if (node->is_subtree_paint_dirty) {
        if (was_visited)
            dirty.add(old_subtree);
        dirty.add(subtree);
    } else if (node->is_paint_dirty) {
        if (was_visited)
            dirty.add(old_bounds);
        dirty.add(own);
    }
    node->is_paint_dirty = false;
    node->is_subtree_paint_dirty = false;
    node->has_paint_dirty_descendant = false;
}

void TreePainter::draw(QPainter& painter, ElementStore& store, ElementId root, const QRectF& area) {
    const QTransform base = painter.worldTransform();
    draw_node(painter, store, root, base, area);
    painter.setWorldTransform(base);
}

void TreePainter::draw_node(QPainter& painter, ElementStore& store, ElementId id, const QTransform& base,
                            const QRectF& area) {
    ElementNode* node = store.find(id);
    if (!node || !node->paint.is_visited || node->computed.is_hidden())
        return;
    if (!node->paint.subtree_bounds.intersects(area))
        return;
    const float opacity = effective_opacity(*node);
    if (opacity <= 0)
        return;
    if (opacity >= 1 || node->children.empty()) {
        const qreal saved = painter.opacity();
        painter.setOpacity(saved * opacity);
        draw_self_and_children(painter, store, id, *node, base, area);
        painter.setOpacity(saved);
        return;
    }
    // A group: the subtree is painted into a layer, then the layer at the element's opacity.
    const QRectF layer_area = node->paint.subtree_bounds.intersected(area);
    const QRect device = base.mapRect(layer_area).toAlignedRect();
    if (device.isEmpty())
        return;
    ++m_stats.layers;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layer_painter(&layer);
        layer_painter.setRenderHints(painter.renderHints());
        const QTransform layer_base = base * QTransform::fromTranslate(-device.x(), -device.y());
        layer_painter.setWorldTransform(layer_base);
        draw_self_and_children(layer_painter, store, id, *node, layer_base, layer_area);
    }
    const qreal saved = painter.opacity();
    painter.setOpacity(saved * opacity);
    painter.setWorldTransform(QTransform());
    painter.drawImage(device.topLeft(), layer);
    painter.setOpacity(saved);
}

void TreePainter::draw_self_and_children(QPainter& painter, ElementStore& store, ElementId id, ElementNode& node,
                                         const QTransform& base, const QRectF& area) {
    const auto& box = store.layout().box(node.layout_node);
    const QTransform to_device = node.paint.to_window * base;
    painter.setWorldTransform(to_device);
    // The area in the element's own coordinates (a bounding rectangle of it under a rotation).
    const QRectF local_area = node.paint.to_window.inverted().mapRect(area);
    if (node.paint.bounds.intersects(area)) {
        ++m_stats.drawn;
        paint_box(painter, node, box, to_device, m_shadows, local_area);
        paint_content(painter, node, box, to_device);
    }
    if (!node.children.empty()) {
        painter.save();
        if (clips_children(node)) {
            painter.setWorldTransform(to_device);
            const QRectF border_box(0, 0, box.width, box.height);
            const Radii radii = capped_radii(node.computed.radii, box.width, box.height);
            const QRectF inner = inner_rect(border_box, box.border);
            // Away from the rounded corners (a band of rows between them) the clip is its rectangle:
            // a path clip is rasterised again for every band.
            if (has_any_radius(radii) &&
                !(clear_of_corners(border_box, radii, local_area) && on_whole_pixels(to_device, inner)))
                painter.setClipPath(inner_path(border_box, radii, box.border), Qt::IntersectClip);
            else
                painter.setClipRect(inner, Qt::IntersectClip);
        }
        for (ElementId child : paint_order(store, node))
            draw_node(painter, store, child, base, area);
        painter.restore();
    }
    if (node.computed.outline_style != LineStyle::None && node.computed.outline_width > 0 &&
        node.paint.bounds.intersects(area)) {
        painter.setWorldTransform(to_device);
        paint_outline(painter, node, box);
    }
    (void)id;
}

}  // namespace framework::ui
