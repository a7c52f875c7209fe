// Long polylines stroked tile by tile: for a table of lines (a wave that crosses itself, a zigzag whose
// miters reach far and which climbs steeply enough for narrow tiles, the same with each turn's vertex twice,
// a fast wave over a slow one, several subpaths, lines past the
// image's edges), pens, scales and a turned
// transform, the tiles paint what one fill of Qt's whole outline paints; only open polylines of moves
// and lines are taken; and a shadowed wave in a layer drawn in strips is the wave replayed whole.

#include "framework/ui/canvas/stroke_tiles.h"

#include "canvas_support.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/replay.h"
#include "framework/ui/canvas/solid_fill.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace framework::ui::canvas {
namespace {

QPainterPath polyline(int points, const std::function<QPointF(int)>& at) {
    QPainterPath path(at(0));
    for (int j = 1; j < points; ++j)
        path.lineTo(at(j));
    return path;
}

QPainterPath crossing_wave() {
    // Forth along one wave and back along another: the line crosses itself many times.
    return polyline(700, [](int j) {
        const double t = j < 350 ? j : 699 - j;
        return QPointF((j < 350 ? 3 : 9) + 1.7 * t, 300 + (j < 350 ? 240 : -200) * std::sin(0.07 * t));
    });
}

QPainterPath zigzag() {
    // Sharp turns: each miter reaches several widths past its vertex, across tile edges.
    return polyline(120, [](int j) { return QPointF(20 + 5 * j, j % 2 ? 60.0 : 540.0); });
}

QPainterPath zigzag_with_doubled_vertices() {
    // Each turn's vertex twice: the stroker passes over the empty segment and joins its neighbours.
    return polyline(160, [](int j) { return QPointF(20 + 7 * (j / 2), (j / 2) % 2 ? 80.0 : 520.0); });
}

QPainterPath buzzing_wave() {
    // A slow wave under a fast one, as loud music draws: steep climbs, sharp and gentle turns side by side.
    return polyline(512, [](int j) {
        return QPointF(2.3 * j, 300 + 180 * std::sin(0.031 * j) + (j % 2 ? 22.0 : -22.0) * std::sin(0.011 * j));
    });
}

QPainterPath three_lines_past_the_edges() {
    QPainterPath path;
    for (int k = 0; k < 3; ++k)
        path.addPath(polyline(90, [k](int j) { return QPointF(-80 + 9 * j, -40 + 150 * k + 35 * std::cos(0.4 * j)); }));
    return path;
}

struct TileCase {
    const char* name;
    std::function<QPainterPath()> line;
    double width;
    Qt::PenCapStyle cap;
    Qt::PenJoinStyle join;
    QTransform transform;
};

QImage paint(const TileCase& c, bool tiles) {
    QImage image(640, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(c.transform);
    QPen pen(QColor(200, 120, 40, 170), c.width);
    pen.setCapStyle(c.cap);
    pen.setJoinStyle(c.join);
    pen.setMiterLimit(5);
    const QPainterPath line = c.line();
    if (tiles) {
        EXPECT_TRUE(stroke_in_tiles(painter, line, pen));
    } else {
        QPainterPath outline = QPainterPathStroker(pen).createStroke(line);
        outline.setFillRule(Qt::WindingFill);
        EXPECT_TRUE(fill_solid(painter, outline, pen.brush()));
    }
    return image;
}

TEST(StrokeTiles, tiles_paint_what_the_whole_outline_paints) {
    const QTransform turned = QTransform().translate(320, -60).rotate(33).scale(0.8, 0.8);
    const TileCase cases[] = {
        {"crossing wave, round caps", crossing_wave, 4.6, Qt::RoundCap, Qt::MiterJoin, {}},
        {"crossing wave, scaled", crossing_wave, 1.6, Qt::RoundCap, Qt::MiterJoin, QTransform::fromScale(1.5, 1.25)},
        {"zigzag, far miters", zigzag, 6.0, Qt::FlatCap, Qt::MiterJoin, {}},
        {"zigzag with doubled vertices, far miters", zigzag_with_doubled_vertices, 6.0, Qt::FlatCap, Qt::MiterJoin, {}},
        {"buzzing wave, round caps", buzzing_wave, 4.6, Qt::RoundCap, Qt::MiterJoin, {}},
        {"buzzing wave, thin and stretched", buzzing_wave, 1.6, Qt::RoundCap, Qt::MiterJoin, QTransform::fromScale(1.0, 1.7)},
        {"zigzag, round joins, turned", zigzag, 9.0, Qt::SquareCap, Qt::RoundJoin, turned},
        {"three lines past the edges, bevels", three_lines_past_the_edges, 12.0, Qt::RoundCap, Qt::BevelJoin, {}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(framework::testing::largest_channel_difference(paint(c, false), paint(c, true)), 0);
    }
}

TEST(StrokeTiles, only_long_open_polylines_are_taken) {
    QPainterPath closed = zigzag();
    closed.closeSubpath();
    QPainterPath curved = zigzag();
    curved.cubicTo(10, 10, 20, 20, 30, 10);
    QPainterPath closed_first = polyline(40, [](int j) { return QPointF(j, j % 7); });
    closed_first.closeSubpath();
    closed_first.addPath(zigzag());
    EXPECT_TRUE(is_long_polyline(zigzag()));
    EXPECT_TRUE(is_long_polyline(three_lines_past_the_edges()));
    EXPECT_FALSE(is_long_polyline(polyline(30, [](int j) { return QPointF(j, j % 3); }))) << "short";
    EXPECT_FALSE(is_long_polyline(closed));
    EXPECT_FALSE(is_long_polyline(closed_first));
    EXPECT_FALSE(is_long_polyline(curved));
}

TEST(StrokeTiles, a_shadowed_wave_in_strips_is_the_wave_replayed_whole) {
    const Drawing drawing = testing_support::glowing_wave(LineJoin::Miter);
    const QImage whole = testing_support::replayed_whole(drawing, QSize(1200, 800));
    CanvasLayer layer;
    const QImage strips = testing_support::replayed_in_strips(layer, drawing, whole.size());
    EXPECT_LE(framework::testing::largest_channel_difference(whole, strips), 2);
    // The glow reaches well past the line: a pixel 12 px above a trough is lit.
    EXPECT_GT(qBlue(whole.pixel(221, 8)), 10);
}

}  // namespace
}  // namespace framework::ui::canvas
