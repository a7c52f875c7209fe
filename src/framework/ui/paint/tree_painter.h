#pragma once
// TreePainter: paints an element tree with QPainter in two passes. place() walks the tree in paint
// order, works out where every element is in the window (its transform, its own bounds with shadow and
// outline, its subtree's bounds clipped where it clips) and turns the dirty marks into window
// rectangles: the old and the new bounds of what changed. draw() then paints only elements whose
// bounds meet the area being repainted: shadows, background or gradient, borders, content (text,
// image, SVG, canvas), the children in z order inside the element's rounded clip, then the outline.
// An element with opacity below 1 and children is painted as a group through a layer. place() skips
// subtrees where nothing changed and nothing moved.
// Engine thread only; one per window (it keeps the shadow cache).

#include "framework/ui/element/element_id.h"
#include "framework/ui/paint/dirty_region.h"
#include "framework/ui/paint/shadow_cache.h"

#include <QRectF>
#include <QTransform>

#include <cstdint>

class QPainter;

namespace framework::ui {

class ElementStore;
struct ElementNode;

struct PaintStats {
    std::uint32_t placed = 0;
    std::uint32_t drawn = 0;
    std::uint32_t layers = 0;
};

class TreePainter {
public:
    void place(ElementStore& store, ElementId root, const QRectF& viewport, DirtyRegion& dirty);
    // Paints the part of the tree that meets `area` (window coordinates); the painter's transform maps
    // window coordinates to the device (device scale and any offset).
    void draw(QPainter& painter, ElementStore& store, ElementId root, const QRectF& area);

    ShadowCache& shadows() { return m_shadows; }
    const PaintStats& stats() const { return m_stats; }
    void reset_stats() { m_stats = {}; }

private:
    // force: an ancestor moved or changed as a whole, so every descendant is placed again.
    void place_node(ElementStore& store, ElementId id, const QTransform& parent_to_window, const QRectF& clip,
                    DirtyRegion& dirty, bool force);
    void draw_node(QPainter& painter, ElementStore& store, ElementId id, const QTransform& base, const QRectF& area);
    void draw_self_and_children(QPainter& painter, ElementStore& store, ElementId id, ElementNode& node,
                                const QTransform& base, const QRectF& area);

    ShadowCache m_shadows;
    PaintStats m_stats;
};

}  // namespace framework::ui
