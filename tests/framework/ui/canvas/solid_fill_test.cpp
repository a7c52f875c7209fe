// Solid fills through FreeType: for a table of shapes (a wave's stroke outline, circles, an even-odd ring,
// a shape past the image's edges), colours, compositions, opacities, scales and both image formats,
// fill_solid paints what Qt's fillPath paints within two levels, linear and glowing radial gradients
// too; and it declines, painting nothing, wherever Qt must fill (a clip, no anti-aliasing, another
// composition, a pattern, a gradient it does not work out as Qt does).

#include "framework/ui/canvas/solid_fill.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace framework::ui::canvas {
namespace {

// Builds the outline by stroking a sine line of 200 points, 0.8 apart, so it runs from x = 0 to
// 159.2 and swings between y = 15 and 105. At scale 1 that stays inside the 170 by 130 image; at
// 1.3 or 1.5 its right end runs off the edge.
QPainterPath wave_outline() {
    QPainterPath wave;
    for (int j = 0; j < 200; ++j) {
        const QPointF point(j * 0.8, 60 + 45 * std::sin(0.09 * j));
        if (j == 0)
            wave.moveTo(point);
        else
            wave.lineTo(point);
    }
    QPen pen(Qt::white, 2.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setMiterLimit(5);
    QPainterPath outline = QPainterPathStroker(pen).createStroke(wave);
    // A stroke's outline can overlap itself at joins and tight bends. The winding rule keeps those
    // overlaps filled, where even-odd would cut holes in them.
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Two circles about one centre, of radius 40 and 20. Even-odd makes the inner one a hole, so the
// row through the centre has two separate spans, x from 40 to 60 and from 100 to 120.
QPainterPath ring() {
    QPainterPath path = circle({80, 60}, 40);
    path.addEllipse(QPointF(80, 60), 20, 20);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// One row of the table. The shape is a function because each case is filled twice, and each fill
// builds its own path. The defaulted fields let a row name just what sets it apart.
struct FillCase {
    const char* name;
    std::function<QPainterPath()> shape;
    QBrush brush;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    double opacity = 1.0;
    double scale = 1.0;
};

// Paints one case on a fresh image, by fill_solid or by Qt's fillPath, with the same painter state
// for both so that the two images differ by the filling alone.
QImage filled(const FillCase& c, bool by_freetype) {
    QImage image(170, 130, c.format);
    // The background is itself translucent, so the blend with what lies below, alpha included,
    // takes part in the comparison. An Alpha8 image keeps just the alpha, 60.
    image.fill(c.format == QImage::Format_Alpha8 ? QColor(0, 0, 0, 60) : QColor(40, 70, 90, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(c.mode);
    painter.setOpacity(c.opacity);
    painter.scale(c.scale, c.scale);
    if (by_freetype)
        EXPECT_TRUE(fill_solid(painter, c.shape(), c.brush)) << c.name;
    else
        painter.fillPath(c.shape(), c.brush);
    return image;
}

// The largest difference of any byte (premultiplied channels, or the Alpha8 value).
int worst_byte(const QImage& a, const QImage& b) {
    // Both images must have the same size and format, since b is read by a's dimensions.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        // Counts the pixels' bytes and leaves out the padding that ends a scan line: an Alpha8 row
        // of 170 pixels takes 172 bytes, and the last two mean nothing.
        const int bytes = a.width() * (a.format() == QImage::Format_Alpha8 ? 1 : 4);
        for (int i = 0; i < bytes; ++i)
            worst = std::max(worst, std::abs(p[i] - q[i]));
    }
    return worst;
}

TEST(SolidFills, paint_what_qt_fills_within_two_levels) {
    QLinearGradient opaque(0, 0, 0, 100);
    opaque.setColorAt(0, QColor(200, 20, 40));
    opaque.setColorAt(1, QColor(20, 200, 240));
    const QColor translucent(250, 180, 30, 140);
    // A bar's gradient, a slanted one of three stops fading out, and a glow.
    QLinearGradient bar(12, 110, 12, 10);
    bar.setColorAt(0, QColor(120, 30, 200));
    bar.setColorAt(1, QColor(250, 120, 220));
    QLinearGradient slanted(10, 20, 150, 95);
    slanted.setColorAt(0, QColor(20, 200, 90, 255));
    slanted.setColorAt(0.4, QColor(250, 250, 30, 160));
    slanted.setColorAt(1, QColor(200, 30, 30, 0));
    QRadialGradient glow(QPointF(78.4, 61.2), 70);
    glow.setColorAt(0, QColor(255, 120, 60, 180));
    glow.setColorAt(1, QColor(120, 40, 20, 0));
    const auto box = [](double x, double y, double w, double h) {
        // Captures by value, because the returned function is called after box has returned and
        // its parameters are gone.
        return [=] {
            QPainterPath path;
            path.addRect(x, y, w, h);
            return path;
        };
    };
    const FillCase cases[] = {
        {"a bar's gradient",
         [] {
             QPainterPath path;
             // The bar reaches from y = 22.6 to 110.6, a little past the gradient's first stop at
             // y = 110, where the end colour carries on.
             path.addRoundedRect(4.3, 22.6, 16.7, 88, 2, 2);
             return path;
         },
         bar},
        {"a slanted gradient of three stops, scaled", wave_outline, slanted, QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_SourceOver, 1.0, 1.3},
        {"a glow over a box past the edges", box(-30.5, -20.25, 240, 190), glow},
        {"a glow added", box(8.5, 1.5, 150, 120), glow, QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_Plus},
        {"a glow added in a circle, scaled",
         [] {
             // At scale 2 this is a circle of radius 70 about (80, 60), so its top passes the
             // image's upper edge by 10 pixels.
             return circle({40, 30}, 35);
         },
         glow, QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_Plus, 1.0, 2.0},
        {"a wave's stroke", wave_outline, QColor(90, 220, 250)},
        {"a translucent wave, scaled", wave_outline, translucent, QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_SourceOver, 1.0, 1.5},
        {"a circle between pixels",
         [] {
             return circle({60.3, 50.7}, 33.2);
         },
         translucent},
        {"a circle added, at half opacity",
         [] {
             // Half opacity brings the paint's alpha from 220 to 110. Added to the background's
             // 200 it passes 255, so this case also needs the sum to be clamped.
             return circle({70, 60}, 40);
         },
         QColor(120, 40, 200, 220), QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_Plus, 0.5},
        {"an even-odd ring", ring, QColor(255, 255, 255)},
        {"a bar's gradient over a ring, two spans a row and more", ring, bar},
        {"past every edge",
         [] {
             // The image's corners lie about 107 from its centre (85, 65), so a radius of 120
             // covers every pixel and the whole outline falls outside.
             return circle({85, 65}, 120);
         },
         translucent},
        {"a mask of a wave", wave_outline, QColor(0, 0, 0, 200), QImage::Format_Alpha8},
        {"a mask of an opaque gradient",
         [] {
             return circle({80, 60}, 30);
         },
         opaque, QImage::Format_Alpha8},
    };
    for (const FillCase& c : cases)
        EXPECT_LE(worst_byte(filled(c, true), filled(c, false)), 2) << c.name;
}

TEST(SolidFills, rectangles_paint_what_qt_fills_within_two_levels) {
    QLinearGradient reflection(0, 60, 0, 100);
    // The rectangle painted with this ends at y = 100.3, just past the last stop, where the
    // gradient has faded to nothing.
    reflection.setColorAt(0, QColor(90, 40, 200, 70));
    reflection.setColorAt(1, QColor(90, 40, 200, 0));
    QRadialGradient glow(QPointF(85, 70), 90);
    glow.setColorAt(0, QColor(255, 120, 60, 90));
    glow.setColorAt(1, QColor(120, 40, 20, 0));
    const struct {
        const char* name;
        QRectF rect;
        QBrush brush;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        double opacity = 1.0;
        // A negative value is a flag for the mirrored transform below, and its size is not used.
        double scale = 1.0;
    } cases[] = {
        {"a waterfall's cell", QRectF(18.75, 11.1, 19.25, 11.6), QColor(200, 60, 30, 150)},
        {"on whole pixels", QRectF(10, 20, 30, 40), QColor(20, 200, 60)},
        {"within one pixel", QRectF(40.2, 30.3, 0.5, 0.6), QColor(255, 255, 255, 230)},
        {"one thin column", QRectF(50.3, 10.7, 0.4, 60.2), QColor(255, 255, 255)},
        {"a peak cap, scaled, at half opacity", QRectF(12.3, 40.6, 16.7, 2.5), QColor(255, 255, 255, 217),
         QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_SourceOver, 0.5, 1.5},
        {"a reflection's gradient", QRectF(30.4, 60, 16.7, 40.3), reflection},
        {"a glow added over every edge", QRectF(-20.5, -10.25, 230, 180), glow, QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_Plus},
        {"a mask", QRectF(5.5, 5.25, 60.3, 20.8), QColor(0, 0, 0, 255), QImage::Format_Alpha8},
        {"mirrored", QRectF(10.3, 10.6, 40.2, 30.1), QColor(90, 220, 250, 180), QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_SourceOver, 1.0, -1.0},
    };
    for (const auto& c : cases) {
        QImage images[2];
        for (const bool by_hand : {true, false}) {
            // Image 0 holds the rectangle from fill_rect_solid, image 1 the one from Qt.
            QImage& image = images[by_hand ? 0 : 1];
            image = QImage(170, 130, c.format);
            image.fill(c.format == QImage::Format_Alpha8 ? QColor(0, 0, 0, 60) : QColor(40, 70, 90, 200));
            // Lives for one pass of the loop, so painting on each image has ended before the two
            // are compared.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setCompositionMode(c.mode);
            painter.setOpacity(c.opacity);
            if (c.scale < 0)
                painter.setTransform(QTransform(-1, 0, 0, -1, 120, 100));
            else
                painter.scale(c.scale, c.scale);
            if (by_hand)
                EXPECT_TRUE(fill_rect_solid(painter, c.rect, c.brush)) << c.name;
            else
                painter.fillRect(c.rect, c.brush);
        }
        EXPECT_LE(worst_byte(images[0], images[1]), 2) << c.name;
    }
}

TEST(SolidFills, decline_and_paint_nothing_where_qt_must_fill) {
    const struct {
        const char* name;
        std::function<void(QPainter&)> set_up;
        // A plain colour, which the tests above show being accepted, so in the rows that leave it
        // alone the painter's state is what causes the refusal.
        QBrush brush = QColor(200, 30, 30);
    } cases[] = {
        {"a clip", [](QPainter& p) { p.setClipRect(10, 10, 50, 50); }},
        {"no anti-aliasing", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
        {"another composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"a pattern", [](QPainter&) {}, QBrush(Qt::red, Qt::Dense4Pattern)},
        {"a gradient at half opacity", [](QPainter& p) { p.setOpacity(0.5); }, QBrush(QLinearGradient(0, 0, 10, 10))},
        {"a radial gradient focused off its centre", [](QPainter&) {},
         QBrush(QRadialGradient(QPointF(40, 40), 30, QPointF(30, 35)))},
        {"a repeating gradient", [](QPainter&) {},
         [] {
             // Built in a lambda called on the spot, since the spread has to be set on a named
             // gradient before it becomes a brush.
             QLinearGradient repeating(0, 0, 10, 10);
             repeating.setSpread(QGradient::RepeatSpread);
             return QBrush(repeating);
         }()},
        {"a conical gradient", [](QPainter&) {}, QBrush(QConicalGradient(40, 40, 30))},

    };
    for (const auto& c : cases) {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        // A deep copy, which later painting on the image cannot reach.
        const QImage before = image.copy();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs after the anti-aliasing hint is set, so that a case can switch the hint off again.
        c.set_up(painter);
        EXPECT_FALSE(fill_solid(painter, circle({40, 40}, 30), c.brush)) << c.name;
        // The clip case's region, 10 to 60 each way, holds this whole rectangle, which is still
        // declined: having a clip is enough, whether or not it cuts the shape.
        EXPECT_FALSE(fill_rect_solid(painter, QRectF(10, 10, 30, 30), c.brush)) << c.name;
        // The painter is still in scope here, so it is ended by hand before the image is compared.
        painter.end();
        // Exact equality, with no tolerance: a refusal must come before the first pixel is
        // touched, so that the caller can hand the same fill to Qt without painting twice.
        EXPECT_EQ(image, before) << c.name;
    }
}

}  // namespace
}  // namespace framework::ui::canvas
