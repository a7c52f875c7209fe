// Polylines with round joins and caps rasterised by distance: for a table of lines (a wave that crosses
// itself, a steep wave of loud music, a zigzag of sharp turns, lines past the image's edges, a line with
// a repeated point), widths, transforms (scaled, turned, mirrored), targets (ARGB and a shadow's Alpha8
// mask), compositing and opacity, each pixel well inside the line is the pen's colour over the ground
// exactly, each pixel beyond its reach is untouched, no edge pixel strays more than half from Qt's own
// stroke and the line's whole weight within a few hundredths of it; the plain code (for processors without
// AVX2) covers as the vectorised one does; only the plain case is taken; and the
// scope's wave in a layer drawn in strips is the wave replayed whole.

#include "framework/ui/canvas/round_stroke.h"

#include "canvas_support.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/replay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace framework::ui::canvas {
namespace {

std::vector<QPointF> round_points_of(int count, const std::function<QPointF(int)>& at) {
    std::vector<QPointF> points;
    for (int j = 0; j < count; ++j)
        points.push_back(at(j));
    return points;
}

QPainterPath round_polyline_path(const std::vector<std::vector<QPointF>>& lines) {
    QPainterPath path;
    for (const std::vector<QPointF>& line : lines) {
        path.moveTo(line.front());
        for (std::size_t j = 1; j < line.size(); ++j)
            path.lineTo(line[j]);
    }
    return path;
}

std::vector<std::vector<QPointF>> crossing_wave_points() {
    return {round_points_of(700, [](int j) {
        const double t = j < 350 ? j : 699 - j;
        return QPointF((j < 350 ? 3 : 9) + 1.7 * t, 300 + (j < 350 ? 240 : -200) * std::sin(0.07 * t));
    })};
}

std::vector<std::vector<QPointF>> loud_music_points() {
    // A slow swing with a middle tone and a high one on top: tens of pixels from sample to sample.
    return {round_points_of(512, [](int j) {
        const double x = j;
        return QPointF(1.25 * x, 300 + 150 * std::sin(0.05 * x) + 100 * std::sin(0.71 * x) + 45 * std::sin(2.9 * x));
    })};
}

std::vector<std::vector<QPointF>> zigzag_points() {
    return {round_points_of(120, [](int j) { return QPointF(20 + 5 * j, j % 2 ? 60.0 : 540.0); })};
}

std::vector<std::vector<QPointF>> edges_and_repeat_points() {
    std::vector<std::vector<QPointF>> lines;
    for (int k = 0; k < 3; ++k)
        lines.push_back(round_points_of(90, [k](int j) {
            return QPointF(-80 + 9 * (j < 40 ? j : j - 1), -40 + 150 * k + 35 * std::cos(0.4 * (j < 40 ? j : j - 1)));
        }));
    return lines;
}

double round_distance_to_segment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double square = QPointF::dotProduct(d, d);
    const double t = square > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / square, 0.0, 1.0) : 0.0;
    const QPointF e = p - (a + t * d);
    return std::hypot(e.x(), e.y());
}

// Each device pixel's centre's distance to the line, mapped through transform.
std::vector<double> round_distances(const std::vector<std::vector<QPointF>>& lines, const QTransform& transform, QSize size) {
    std::vector<double> out(static_cast<std::size_t>(size.width() * size.height()), 1e9);
    for (const std::vector<QPointF>& line : lines)
        for (std::size_t j = 1; j < line.size(); ++j) {
            const QPointF a = transform.map(line[j - 1]);
            const QPointF b = transform.map(line[j]);
            const int x0 = std::max(0, static_cast<int>(std::min(a.x(), b.x())) - 12);
            const int x1 = std::min(size.width() - 1, static_cast<int>(std::max(a.x(), b.x())) + 12);
            const int y0 = std::max(0, static_cast<int>(std::min(a.y(), b.y())) - 12);
            const int y1 = std::min(size.height() - 1, static_cast<int>(std::max(a.y(), b.y())) + 12);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    double& d = out[static_cast<std::size_t>(y * size.width() + x)];
                    d = std::min(d, round_distance_to_segment(QPointF(x + 0.5, y + 0.5), a, b));
                }
        }
    return out;
}

struct RoundCase {
    const char* name;
    std::function<std::vector<std::vector<QPointF>>()> lines;
    double width;
    QTransform transform;
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    double opacity = 1.0;
    // How far the line's weight may stray from Qt's, as a part of it.
    double weight_tolerance = 0.03;
};

constexpr QSize ROUND_SIZE(640, 600);
const QColor ROUND_GROUND(10, 20, 30);
const QColor ROUND_INK(200, 120, 40, 170);

QImage round_ground(const RoundCase& c) {
    QImage image(ROUND_SIZE, c.format);
    image.fill(c.format == QImage::Format_Alpha8 ? QColor(0, 0, 0, 40) : ROUND_GROUND);
    return image;
}

QImage round_stroked(const RoundCase& c, bool ours) {
    QImage image = round_ground(c);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(c.transform);
    painter.setCompositionMode(c.mode);
    painter.setOpacity(c.opacity);
    QPen pen(c.format == QImage::Format_Alpha8 ? QColor(Qt::white) : ROUND_INK, c.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const QPainterPath path = round_polyline_path(c.lines());
    if (ours)
        EXPECT_TRUE(stroke_round_polyline(painter, path, pen));
    else
        painter.strokePath(path, pen);
    return image;
}

// The pixel's value, as stored: the whole colour, or the alpha of a mask.
std::uint32_t round_stored(const QImage& image, int x, int y) {
    if (image.format() == QImage::Format_Alpha8)
        return image.constScanLine(y)[x];
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

// The sum of every channel of every pixel (premultiplied as stored) above the ground: the line's weight.
double round_weight(const QImage& image, const QImage& under) {
    double sum = 0;
    const auto* a = image.constBits();
    const auto* b = under.constBits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return sum;
}

TEST(RoundStroke, a_round_polyline_covers_its_line_and_nothing_past_its_reach) {
    const QTransform turned = QTransform().translate(320, -60).rotate(33).scale(0.8, 0.8);
    const QTransform mirrored = QTransform().translate(640, 0).scale(-1.25, 1.25);
    const RoundCase cases[] = {
        {"crossing wave", crossing_wave_points, 4.6, {}},
        {"crossing wave, thin", crossing_wave_points, 1.6, {}},
        {"loud music", loud_music_points, 2.6, {}},
        // At half size the folds of its turns lie within a pixel of each other all along the wave.
        {"loud music, wide glow mask at half size", loud_music_points, 4.6, QTransform::fromScale(0.5, 0.5),
         QImage::Format_Alpha8, QPainter::CompositionMode_SourceOver, 1.0, 0.06},
        {"zigzag_points, turned", zigzag_points, 9.0, turned},
        {"zigzag_points, mirrored, added", zigzag_points, 3.0, mirrored, QImage::Format_ARGB32_Premultiplied,
         QPainter::CompositionMode_Plus},
        {"past the edges with a repeated point, half opacity", edges_and_repeat_points, 12.0, {},
         QImage::Format_ARGB32_Premultiplied, QPainter::CompositionMode_SourceOver, 0.5},
        {"past the edges, added to a mask", edges_and_repeat_points, 5.0, {}, QImage::Format_Alpha8,
         QPainter::CompositionMode_Plus},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ours = round_stroked(c, true);
        const QImage qt = round_stroked(c, false);
        const QImage under = round_ground(c);
        const double scale = std::sqrt(std::abs(c.transform.determinant()));
        const double half = 0.5 * c.width * scale;
        const std::vector<double> d = round_distances(c.lines(), c.transform, ROUND_SIZE);
        int inside = 0;
        int wrong_inside = 0;
        int wrong_outside = 0;
        for (int y = 0; y < ROUND_SIZE.height(); ++y)
            for (int x = 0; x < ROUND_SIZE.width(); ++x) {
                const double at = d[static_cast<std::size_t>(y * ROUND_SIZE.width() + x)];
                // Well inside, a pixel is covered whole, as Qt covers it; past the reach, it is untouched.
                if (at <= half - 0.75) {
                    ++inside;
                    wrong_inside += round_stored(ours, x, y) != round_stored(qt, x, y) ? 1 : 0;
                } else if (at >= half + 0.5) {
                    wrong_outside += round_stored(ours, x, y) != round_stored(under, x, y) ? 1 : 0;
                }
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(wrong_inside, 0) << "of " << inside << " pixels inside the line";
        EXPECT_EQ(wrong_outside, 0) << "pixels past the line's reach";
        // The edges: the anti-aliasing of a distance, not of the exact area. Where two edges cross one
        // pixel (in the fold of a sharp turn), only the nearer counts, so such a pixel may be up to half
        // lighter; the line's weight holds (a radius half a pixel off would move it by a fifth).
        EXPECT_LE(framework::testing::largest_channel_difference(ours, qt), 128);
        const double qt_weight = round_weight(qt, under);
        EXPECT_NEAR(round_weight(ours, under), qt_weight, c.weight_tolerance * qt_weight);
    }
}

TEST(RoundStroke, the_plain_code_covers_as_the_fastest_does) {
    for (const double width : {1.6, 4.6, 12.0}) {
        QImage images[2];
        for (int k = 0; k < 2; ++k) {
            images[k] = QImage(640, 600, QImage::Format_ARGB32_Premultiplied);
            images[k].fill(ROUND_GROUND);
            QPainter painter(&images[k]);
            painter.setRenderHint(QPainter::Antialiasing);
            QPen pen(ROUND_INK, width);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            QPainterPath path = round_polyline_path(loud_music_points());
            path.addPath(round_polyline_path(edges_and_repeat_points()));
            EXPECT_TRUE(stroke_round_polyline(painter, path, pen, k == 0 ? CoverageCode::Fastest : CoverageCode::Plain));
        }
        EXPECT_LE(framework::testing::largest_channel_difference(images[0], images[1]), 1) << width;
    }
}

TEST(RoundStroke, only_solid_round_strokes_on_a_plain_target_are_taken) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath line = round_polyline_path(zigzag_points());
    QPen pen(QColor(Qt::red), 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    EXPECT_TRUE(can_stroke_round_polyline(painter, line, pen));

    QPen miter = pen;
    miter.setJoinStyle(Qt::MiterJoin);
    QPen flat = pen;
    flat.setCapStyle(Qt::FlatCap);
    QPen gradient = pen;
    gradient.setBrush(QLinearGradient(0, 0, 10, 10));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, miter));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, flat));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, gradient));
    QPainterPath curved = line;
    curved.quadTo(5, 5, 10, 0);
    EXPECT_FALSE(can_stroke_round_polyline(painter, curved, pen));

    painter.setTransform(QTransform::fromScale(1.0, 2.0));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, pen)) << "stretched along one axis";
    painter.setTransform(QTransform().shear(0.3, 0));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, pen)) << "skewed";
    painter.resetTransform();
    painter.setClipRect(QRect(0, 0, 10, 10));
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, pen)) << "clipped";
    EXPECT_FALSE(stroke_round_polyline(painter, line, pen));
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(can_stroke_round_polyline(painter, line, pen)) << "aliased";
}

TEST(RoundStroke, a_glowing_wave_in_strips_is_the_wave_replayed_whole) {
    const Drawing drawing = testing_support::glowing_wave(LineJoin::Round);
    const QImage whole = testing_support::replayed_whole(drawing, QSize(1200, 800));
    CanvasLayer layer;
    const QImage strips = testing_support::replayed_in_strips(layer, drawing, whole.size());
    EXPECT_LE(framework::testing::largest_channel_difference(whole, strips), 2);
    // On the line, the stroke's colour over its glow; 12 px above a trough, the glow alone.
    const QColor on_line = testing_support::pixel(whole, 600, static_cast<int>(testing_support::glowing_wave_y(255.3F)));
    EXPECT_TRUE(testing_support::near(on_line, QColor(250, 160, 90), 2)) << testing_support::text_of(on_line);
    EXPECT_GT(qBlue(whole.pixel(221, 8)), 10);
}

}  // namespace
}  // namespace framework::ui::canvas
