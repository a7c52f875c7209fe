#pragma once
// The outline of a stroke as a path to fill: a single straight segment is built directly (a quad, with
// half-disc or half-square caps), anything else through Qt's stroker. Filling the outline paints what
// stroking paints, and one outline serves a shadow's mask, its bounds and the shape itself.
// Plain functions, any thread.

#include <QPainterPath>
#include <QPen>

#include <optional>

namespace framework::ui::canvas {

// The outline of one segment from `from` to `to` stroked with pen's width and cap, or nothing when the
// segment has no length (Qt's stroker decides what a dot looks like).
std::optional<QPainterPath> segment_outline(QPointF from, QPointF to, const QPen& pen);

// The outline of path stroked with pen: segment_outline for a lone segment, else Qt's stroker.
QPainterPath stroke_outline(const QPainterPath& path, const QPen& pen);

}  // namespace framework::ui::canvas
