#include "framework/ui/canvas/stroke_tiles.h"

#include "framework/ui/canvas/pixel_blend.h"
#include "framework/ui/canvas/solid_fill.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace framework::ui::canvas {

namespace {

// Below this many segments one outline costs less than the tiles' set-up.
constexpr int MIN_SEGMENTS = 64;
// Past this many elements every tile's scan of the segments would cost more than it saves.
constexpr int MAX_ELEMENTS = 1 << 14;
// A tile's outline then mostly fits FreeType's cell pool in one band of rows.
constexpr int TILE_ROWS = 128;
constexpr int TILE_COLUMNS = 256;
// A line whose segments climb more than this many device pixels on average (a scope's wave of loud,
// bright music zig-zags tens of pixels from sample to sample) crosses each row of a tile many times:
// FreeType's pool of cells (a few hundred) then holds only a row or two of a wide tile, and it walks the
// tile's whole outline again for every such band. Narrower tiles keep a band's cells within the pool.
constexpr double STEEP_CLIMB_PIXELS = 6.0;
constexpr int STEEP_TILE_COLUMNS = 48;
// FreeType's rasteriser works in 1/256 pixel within 32 bits (as in solid_fill.cpp).
constexpr double MAX_TILED_COORDINATE = 1 << 20;

// An upper bound of how much the transform lengthens any vector.
double largest_stretch(const QTransform& t) {
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

bool touches(QPointF a, QPointF b, const QRectF& box) {
    return std::max(a.x(), b.x()) >= box.left() && std::min(a.x(), b.x()) <= box.right() &&
           std::max(a.y(), b.y()) >= box.top() && std::min(a.y(), b.y()) <= box.bottom();
}

// The runs of path's segments (device points in `points`) that touch box, each a subpath of its own.
// A run ends where a segment lies wholly outside box: its end vertex lies outside too, and with it the
// cap that replaces its join. Runs cut at both ends go to `cut`: their caps lie wholly outside the box,
// so they are stroked with flat ones, which cost the stroker and the rasteriser less than round ones;
// runs that reach an end of their subpath keep the pen's caps, in `whole`.
struct Runs {
    QPainterPath whole;
    QPainterPath cut;
};
Runs runs_near(const QPainterPath& path, const std::vector<QPointF>& points, const QRectF& box) {
    Runs runs;
    const int count = path.elementCount();
    int start = -1;  // the first vertex of the open run
    const auto close_run = [&](int last) {
        const bool from_start = path.elementAt(start).isMoveTo();
        const bool to_end = last + 1 == count || path.elementAt(last + 1).isMoveTo();
        QPainterPath& into = from_start || to_end ? runs.whole : runs.cut;
        into.moveTo(path.elementAt(start));
        for (int i = start + 1; i <= last; ++i)
            into.lineTo(path.elementAt(i));
        start = -1;
    };
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const bool near =
            !e.isMoveTo() && touches(points[static_cast<std::size_t>(i - 1)], points[static_cast<std::size_t>(i)], box);
        if (near && start < 0)
            start = i - 1;
        else if (!near && start >= 0)
            close_run(i - 1);
    }
    if (start >= 0)
        close_run(count - 1);
    return runs;
}

}  // namespace

bool is_long_polyline(const QPainterPath& path) {
    const int count = path.elementCount();
    if (count <= MIN_SEGMENTS || count > MAX_ELEMENTS)
        return false;
    // A closed subpath ends in a join at its start, which a run cut there would lose.
    const auto closed = [&](int first, int last) {
        return last > first + 1 && QPointF(path.elementAt(first)) == QPointF(path.elementAt(last));
    };
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (i > 0 && closed(start, i - 1))
                return false;
            start = i;
        } else if (!e.isLineTo()) {
            return false;
        }
    }
    return !closed(start, count - 1);
}

double stroke_reach(const QPen& pen) {
    const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
    const bool miter = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    // A miter reaches at most miterLimit widths from its vertex; a cap or another join half a width.
    return width * (miter ? std::max(1.0, pen.miterLimit()) : 1.0);
}

QRectF polyline_stroke_bounds(const QPainterPath& path, const QPen& pen) {
    const double reach = stroke_reach(pen);
    return path.controlPointRect().adjusted(-reach, -reach, reach, reach);
}

bool stroke_in_tiles(QPainter& painter, const QPainterPath& path, const QPen& pen) {
    const QBrush brush = pen.brush();
    if (!is_long_polyline(path) || !can_fill_solid(painter, brush))
        return false;
    const QImage* image = plain_image_target(painter);
    const QTransform to_device = painter.deviceTransform();
    const double margin = stroke_reach(pen) * largest_stretch(to_device) + 2.0;
    const QRectF device_bounds = to_device.mapRect(path.controlPointRect());
    const double far = MAX_TILED_COORDINATE - margin;
    if (!(std::abs(device_bounds.left()) < far && std::abs(device_bounds.right()) < far &&
          std::abs(device_bounds.top()) < far && std::abs(device_bounds.bottom()) < far))
        return false;
    const QRect area = device_bounds.adjusted(-margin, -margin, margin, margin).toAlignedRect() & image->rect();
    if (area.isEmpty())
        return true;
    thread_local std::vector<QPointF> points;
    points.resize(static_cast<std::size_t>(path.elementCount()));
    double climb = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        points[static_cast<std::size_t>(i)] = to_device.map(QPointF(path.elementAt(i)));
        if (i > 0)
            climb += std::abs(points[static_cast<std::size_t>(i)].y() - points[static_cast<std::size_t>(i) - 1].y());
    }
    const int columns = climb > STEEP_CLIMB_PIXELS * (path.elementCount() - 1) ? STEEP_TILE_COLUMNS : TILE_COLUMNS;
    QPainterPathStroker stroker(pen);
    QPainterPathStroker cut_stroker(pen);
    cut_stroker.setCapStyle(Qt::FlatCap);
    for (int top = area.top(); top <= area.bottom(); top += TILE_ROWS) {
        for (int left = area.left(); left <= area.right(); left += columns) {
            const QRect tile = QRect(left, top, columns, TILE_ROWS) & area;
            const Runs runs = runs_near(path, points, QRectF(tile).adjusted(-margin, -margin, margin, margin));
            if (runs.whole.isEmpty() && runs.cut.isEmpty())
                continue;
            QPainterPath outline = runs.whole.isEmpty() ? QPainterPath() : stroker.createStroke(runs.whole);
            if (!runs.cut.isEmpty())
                outline.addPath(cut_stroker.createStroke(runs.cut));
            outline.setFillRule(Qt::WindingFill);
            if (fill_solid(painter, outline, brush, tile))
                continue;
            // An outline too large for FreeType: Qt fills it, held to the tile in device pixels.
            const qreal ratio = painter.device()->devicePixelRatioF();
            painter.save();
            painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
            painter.setClipRect(tile);
            painter.setTransform(to_device * QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
            painter.fillPath(outline, brush);
            painter.restore();
        }
    }
    return true;
}

}  // namespace framework::ui::canvas
