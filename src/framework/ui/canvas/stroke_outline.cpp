#include "framework/ui/canvas/stroke_outline.h"

#include <QPainterPathStroker>

#include <cmath>

namespace framework::ui::canvas {

namespace {

// A quarter circle as one cubic: the control points lie this far along the tangents (in radii).
constexpr double QUARTER_CIRCLE_HANDLE = 0.5522847498307936;

// From centre + u to centre + v (u and v at right angles, each one radius long) round the circle.
void quarter_circle(QPainterPath& path, QPointF centre, QPointF u, QPointF v) {
    const double k = QUARTER_CIRCLE_HANDLE;
    path.cubicTo(centre + u + k * v, centre + v + k * u, centre + v);
}

}  // namespace

std::optional<QPainterPath> segment_outline(QPointF from, QPointF to, const QPen& pen) {
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    const double half = pen.widthF() / 2;
    if (!(length > 1e-9) || !(half > 0) || !std::isfinite(length) || !std::isfinite(half))
        return std::nullopt;
    // Along the segment and across it, each half a line width long.
    const QPointF along = delta * (half / length);
    const QPointF across(-along.y(), along.x());
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    switch (pen.capStyle()) {
        case Qt::RoundCap:
            outline.moveTo(from + across);
            outline.lineTo(to + across);
            quarter_circle(outline, to, across, along);
            quarter_circle(outline, to, along, -across);
            outline.lineTo(from - across);
            quarter_circle(outline, from, -across, -along);
            quarter_circle(outline, from, -along, across);
            break;
        case Qt::SquareCap:
            outline.moveTo(from - along + across);
            outline.lineTo(to + along + across);
            outline.lineTo(to + along - across);
            outline.lineTo(from - along - across);
            break;
        default:
            outline.moveTo(from + across);
            outline.lineTo(to + across);
            outline.lineTo(to - across);
            outline.lineTo(from - across);
            break;
    }
    outline.closeSubpath();
    return outline;
}

QPainterPath stroke_outline(const QPainterPath& path, const QPen& pen) {
    if (path.elementCount() == 2 && path.elementAt(0).isMoveTo() && path.elementAt(1).isLineTo())
        if (auto outline = segment_outline(path.elementAt(0), path.elementAt(1), pen))
            return *outline;
    QPainterPathStroker stroker(pen);
    QPainterPath outline = stroker.createStroke(path);
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

}  // namespace framework::ui::canvas
