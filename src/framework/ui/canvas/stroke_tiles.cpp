#include "framework/ui/canvas/stroke_tiles.h"

#include "framework/ui/canvas/pixel_blend.h"
#include "framework/ui/canvas/solid_fill.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <utility>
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

// The runs of path's segments that touch a tile's box, each a subpath of its own, from the segments that
// touch it (`near`, by the index of each segment's end vertex, ascending). A run ends where a segment
// lies wholly outside the box: its end vertex lies outside too, and with it the cap that replaces its
// join. Runs cut at both ends go to `cut`: their caps lie wholly outside the box, so they are stroked with
// flat ones, which cost the stroker and the rasteriser less than round ones; runs that reach an end of
// their subpath keep the pen's caps, in `whole`.
struct Runs {
    QPainterPath whole;
    QPainterPath cut;
};
Runs runs_of(const QPainterPath& path, const std::vector<char>& moves, const std::vector<int>& near) {
    Runs runs;
    const int count = path.elementCount();
    const auto add_run = [&](int start, int last) {
        const bool from_start = moves[static_cast<std::size_t>(start)] != 0;
        const bool to_end = last + 1 == count || moves[static_cast<std::size_t>(last) + 1] != 0;
        QPainterPath& into = from_start || to_end ? runs.whole : runs.cut;
        into.moveTo(path.elementAt(start));
        for (int i = start + 1; i <= last; ++i)
            into.lineTo(path.elementAt(i));
    };
    for (std::size_t k = 0; k < near.size();) {
        std::size_t end = k + 1;
        while (end < near.size() && near[end] == near[end - 1] + 1)
            ++end;
        add_run(near[k] - 1, near[end - 1]);
        k = end;
    }
    return runs;
}

// The tiles of `area`, `columns` wide and TILE_ROWS tall (the last ones cut by the area), row by row.
struct Tiles {
    QRect area;
    int columns = 0;
    int across = 0;
    int down = 0;
    QRect tile(int column, int row) const {
        return QRect(area.left() + column * columns, area.top() + row * TILE_ROWS, columns, TILE_ROWS) & area;
    }
};

// How far (in the path's units) the stroke round vertex i may reach from it: its miter's tip, where the
// line turns there (a gentle turn's miter reaches little past half a width, a sharp one's up to the
// limit), else a cap or another join, within a width. Where a segment beside it is short (the stroker
// may pass over it and join its neighbours instead), the most any join reaches.
double reach_at(const QPainterPath& path, const std::vector<char>& moves, const QPen& pen, std::size_t i) {
    const double width = pen.widthF() > 0 ? pen.widthF() : 1.0;
    const bool miter = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    const std::size_t count = moves.size();
    if (!miter || i == 0 || moves[i] != 0 || i + 1 >= count || moves[i + 1] != 0)
        return width;
    const QPointF before = QPointF(path.elementAt(static_cast<int>(i))) - QPointF(path.elementAt(static_cast<int>(i - 1)));
    const QPointF after = QPointF(path.elementAt(static_cast<int>(i + 1))) - QPointF(path.elementAt(static_cast<int>(i)));
    const double first = std::hypot(before.x(), before.y());
    const double second = std::hypot(after.x(), after.y());
    const double most = stroke_reach(pen);
    if (!(first >= width / 4 && second >= width / 4))
        return most;
    // The tip lies half a width over the cosine of half the turn from the vertex.
    const double turn_cosine = (before.x() * after.x() + before.y() * after.y()) / (first * second);
    const double half_turn_cosine = std::sqrt(std::max(0.0, (1.0 + turn_cosine) / 2.0));
    if (!(half_turn_cosine * most > width / 2))
        return most;
    return std::min(most, std::max(width, 1.001 * width / 2 / half_turn_cosine));
}

// For each tile, the segments (by end vertex, ascending) whose stroke may reach it: each segment's bounds
// grown by what its own stroke reaches (`margins`, in device pixels, by end vertex) and tested against
// the few tiles round them, where every tile used to test every segment of the line grown by the most
// any join reaches.
void segments_by_tile(const std::vector<QPointF>& points, const std::vector<char>& moves,
                      const std::vector<double>& margins, const Tiles& tiles, std::vector<QRectF>& boxes,
                      std::vector<std::vector<int>>& near) {
    const std::size_t count = static_cast<std::size_t>(tiles.across) * static_cast<std::size_t>(tiles.down);
    boxes.resize(count);
    near.resize(count);
    for (int row = 0; row < tiles.down; ++row)
        for (int column = 0; column < tiles.across; ++column) {
            const std::size_t at = static_cast<std::size_t>(row * tiles.across + column);
            boxes[at] = QRectF(tiles.tile(column, row));
            near[at].clear();
        }
    // A tile more on each side than the bounds say: the exact test below decides.
    const auto first_last = [](double low, double high, int origin, int size, int limit) {
        const int first = static_cast<int>(std::floor((low - origin) / size)) - 1;
        const int last = static_cast<int>(std::floor((high - origin) / size)) + 1;
        return std::pair{std::clamp(first, 0, limit - 1), std::clamp(last, 0, limit - 1)};
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (moves[i] != 0)
            continue;
        const double margin = margins[i];
        const QRectF reach = QRectF(points[i - 1], points[i]).normalized().adjusted(-margin, -margin, margin, margin);
        const auto [left, right] =
            first_last(reach.left(), reach.right(), tiles.area.left(), tiles.columns, tiles.across);
        const auto [top, bottom] = first_last(reach.top(), reach.bottom(), tiles.area.top(), TILE_ROWS, tiles.down);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column) {
                const std::size_t at = static_cast<std::size_t>(row * tiles.across + column);
                const QRectF& box = boxes[at];
                if (reach.right() >= box.left() && reach.left() <= box.right() && reach.bottom() >= box.top() &&
                    reach.top() <= box.bottom())
                    near[at].push_back(static_cast<int>(i));
            }
    }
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
    thread_local std::vector<char> moves;
    const auto elements = static_cast<std::size_t>(path.elementCount());
    points.resize(elements);
    moves.resize(elements);
    double climb = 0;
    for (std::size_t i = 0; i < elements; ++i) {
        const QPainterPath::Element e = path.elementAt(static_cast<int>(i));
        points[i] = to_device.map(QPointF(e));
        moves[i] = e.isMoveTo() ? 1 : 0;
        if (i > 0)
            climb += std::abs(points[i].y() - points[i - 1].y());
    }
    Tiles tiles;
    tiles.area = area;
    tiles.columns = climb > STEEP_CLIMB_PIXELS * (path.elementCount() - 1) ? STEEP_TILE_COLUMNS : TILE_COLUMNS;
    tiles.across = (area.width() + tiles.columns - 1) / tiles.columns;
    tiles.down = (area.height() + TILE_ROWS - 1) / TILE_ROWS;
    // What each segment's stroke reaches past its own bounds, in device pixels: the larger of its two
    // vertices' reaches.
    thread_local std::vector<double> margins;
    margins.resize(elements);
    const double stretch = largest_stretch(to_device);
    double reach_before = reach_at(path, moves, pen, 0);
    for (std::size_t i = 1; i < elements; ++i) {
        const double reach = reach_at(path, moves, pen, i);
        margins[i] = std::max(reach_before, reach) * stretch + 2.0;
        reach_before = reach;
    }
    thread_local std::vector<QRectF> boxes;
    thread_local std::vector<std::vector<int>> near;
    segments_by_tile(points, moves, margins, tiles, boxes, near);
    QPainterPathStroker stroker(pen);
    QPainterPathStroker cut_stroker(pen);
    cut_stroker.setCapStyle(Qt::FlatCap);
    for (int row = 0; row < tiles.down; ++row) {
        for (int column = 0; column < tiles.across; ++column) {
            const std::vector<int>& segments = near[static_cast<std::size_t>(row * tiles.across + column)];
            if (segments.empty())
                continue;
            const QRect tile = tiles.tile(column, row);
            const Runs runs = runs_of(path, moves, segments);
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
