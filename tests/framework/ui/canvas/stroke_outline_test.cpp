// Stroke outlines: filling the outline of a lone segment paints what Qt's stroker paints, for every cap,
// width, direction and scale, and a segment without length is left to Qt's stroker.

#include "framework/ui/canvas/stroke_outline.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace framework::ui::canvas {
namespace {

// `from`, `to` and `width` are in units before `scale`. The 9.5 wide case at scale 2 is painted 19
// pixels wide and ends at (80, 96) in the 120 by 120 image.
struct SegmentCase {
    const char* name;
    Qt::PenCapStyle cap;
    double width;
    QPointF from;
    QPointF to;
    double scale;
};

// Paints the segment either through Qt's stroker or by filling its outline.
QImage paint_segment(const SegmentCase& c, bool outline) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent leaves the pen's own paint as the only source of alpha, so the
    // alpha of a pixel measures how far the segment covers it, up to the pen's 230.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(c.scale, c.scale);
    QPen pen(QColor(30, 200, 90, 230), c.width);
    pen.setCapStyle(c.cap);
    if (outline) {
        const auto shape = segment_outline(c.from, c.to, pen);
        // EXPECT lets the function run on, so the check below is still needed before the outline
        // is dereferenced. Without an outline the image stays blank and the weights in the caller
        // differ.
        EXPECT_TRUE(shape.has_value());
        if (shape)
            painter.fillPath(*shape, pen.brush());
    } else {
        QPainterPath path(c.from);
        path.lineTo(c.to);
        painter.strokePath(path, pen);
    }
    return image;
}

TEST(StrokeOutlines, a_lone_segment_fills_what_the_stroker_paints) {
    const SegmentCase cases[] = {
        {"round, thin, slanted", Qt::RoundCap, 2.0, {10, 100}, {90, 17}, 1.0},
        {"round, wide, slanted, scaled", Qt::RoundCap, 9.5, {15, 15}, {40, 48}, 2.0},
        {"round, two pixels, upwards", Qt::RoundCap, 2.0, {60, 110}, {61.3, 5}, 1.0},
        {"flat, horizontal", Qt::FlatCap, 6.0, {20, 50.5}, {100, 50.5}, 1.0},
        {"flat, backwards", Qt::FlatCap, 3.3, {100, 90}, {12, 30}, 1.5},
        {"square, vertical", Qt::SquareCap, 5.0, {60, 20}, {60, 100}, 1.0},
        {"square, steep", Qt::SquareCap, 2.6, {30, 10}, {45, 75}, 1.25},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage stroked = paint_segment(c, false);
        const QImage filled = paint_segment(c, true);
        // `worst` catches a single pixel that is off. The summed weights catch a slight, even bias
        // that stays under the limit at each pixel.
        int worst = 0;
        long stroked_weight = 0, filled_weight = 0;
        for (int y = 0; y < stroked.height(); ++y)
            for (int x = 0; x < stroked.width(); ++x) {
                const int a = qAlpha(stroked.pixel(x, y)), b = qAlpha(filled.pixel(x, y));
                worst = std::max(worst, std::abs(a - b));
                stroked_weight += a;
                filled_weight += b;
            }
        // Two blank images would pass both comparisons below, so the stroker must have painted
        // something.
        EXPECT_GT(stroked_weight, 0);
        EXPECT_LE(worst, 12) << "edge pixels may differ by a rounding of coverage, no more";
        // The flat horizontal case covers 6 x 80 = 480 pixels' worth at alpha 230, about 110400 in
        // all, so the sums may differ by about 1104.
        EXPECT_NEAR(static_cast<double>(filled_weight), static_cast<double>(stroked_weight), 0.01 * stroked_weight);
    }
}

TEST(StrokeOutlines, a_segment_without_length_is_left_to_the_stroker) {
    QPen pen(Qt::black, 4.0);
    pen.setCapStyle(Qt::RoundCap);
    // Equal end points give the segment no direction, so the answer is an empty optional.
    EXPECT_FALSE(segment_outline({10, 10}, {10, 10}, pen).has_value());
    QPainterPath dot(QPointF(10, 10));
    dot.lineTo(10, 10);
    const QPainterPath outline = stroke_outline(dot, pen);
    QPainterPathStroker stroker(pen);
    // Only the bounds are compared here, not the elements of the two paths.
    EXPECT_EQ(outline.boundingRect(), stroker.createStroke(dot).boundingRect());
}

}  // namespace
}  // namespace framework::ui::canvas
