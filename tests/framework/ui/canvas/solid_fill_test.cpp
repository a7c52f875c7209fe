// Solid fills through FreeType: for a table of shapes (a wave's stroke outline, circles, an even-odd ring,
// a shape past the image's edges), colours, compositions, opacities, scales and both image formats,
// fill_solid paints what Qt's fillPath paints within two levels; and it declines, painting nothing,
// wherever Qt must fill (a clip, no anti-aliasing, another composition, a pattern, a gradient in colour).

#include "framework/ui/canvas/solid_fill.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace framework::ui::canvas {
namespace {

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
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath ring() {
    QPainterPath path = circle({80, 60}, 40);
    path.addEllipse(QPointF(80, 60), 20, 20);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

struct FillCase {
    const char* name;
    std::function<QPainterPath()> shape;
    QBrush brush;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    double opacity = 1.0;
    double scale = 1.0;
};

QImage filled(const FillCase& c, bool by_freetype) {
    QImage image(170, 130, c.format);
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
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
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
    const FillCase cases[] = {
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
             return circle({70, 60}, 40);
         },
         QColor(120, 40, 200, 220), QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_Plus, 0.5},
        {"an even-odd ring", ring, QColor(255, 255, 255)},
        {"past every edge",
         [] {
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

TEST(SolidFills, decline_and_paint_nothing_where_qt_must_fill) {
    const struct {
        const char* name;
        std::function<void(QPainter&)> set_up;
        QBrush brush = QColor(200, 30, 30);
    } cases[] = {
        {"a clip", [](QPainter& p) { p.setClipRect(10, 10, 50, 50); }},
        {"no anti-aliasing", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
        {"another composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"a pattern", [](QPainter&) {}, QBrush(Qt::red, Qt::Dense4Pattern)},
        {"a gradient on colour", [](QPainter&) {}, QBrush(QLinearGradient(0, 0, 10, 10))},
    };
    for (const auto& c : cases) {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        const QImage before = image.copy();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        c.set_up(painter);
        EXPECT_FALSE(fill_solid(painter, circle({40, 40}, 30), c.brush)) << c.name;
        painter.end();
        EXPECT_EQ(image, before) << c.name;
    }
}

}  // namespace
}  // namespace framework::ui::canvas
