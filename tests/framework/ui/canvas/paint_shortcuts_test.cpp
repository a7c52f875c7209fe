// The replay's two shortcuts checked against painting the long way: a shared path filled opaque and then
// tinted at once is painted as one fill whose inside matches the two fills exactly and whose edge stays
// within a few levels; a picture stamped at many points matches drawing it at each point, onto a plain
// image, under a clip, and where the painter needs Qt's own drawing (scale, opacity), and one of a single
// colour comes out alike stamped in any order; a path of dots that turns into another shape paints whole;
// a stroked text painted from a kept picture matches stroking its outline in place.

#include "canvas_support.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/fill_pairs.h"
#include "framework/ui/canvas/path.h"
#include "framework/ui/canvas/qt_paint.h"
#include "framework/ui/canvas/replay.h"
#include "framework/ui/canvas/sprite_stamp.h"
#include "framework/ui/canvas/text_strokes.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace framework::ui::canvas {
namespace {

using testing_support::render;

// A ring with a hole (even-odd) and a second island: curves, straight edges and slanted ones.
SharedPath region_path() {
    Path2D path;
    path.move_to(10, 12);
    path.line_to(70, 8);
    path.line_to(88, 60);
    path.line_to(30, 90);
    path.close_path();
    path.move_to(40, 40);
    path.line_to(60, 42);
    path.line_to(50, 62);
    path.close_path();
    path.move_to(92, 88);
    path.arc(85, 88, 7, 0, 6.2831855f, false);
    path.close_path();
    return share(std::move(path));
}

TEST(FillPairs, paint_inside_exactly_as_two_fills_and_edges_within_a_few_levels) {
    const QColor background(240, 236, 250);
    const Colour land{229, 231, 235, 255};
    for (const std::uint8_t tint_alpha : {0, 13, 84, 107, 200, 255}) {
        const Colour tint{109, 40, 217, tint_alpha};
        const SharedPath path = region_path();
        const QImage once = render(
            100, 100,
            [&](Canvas2D& c) {
                c.set_fill_style(land);
                c.fill(path, FillRule::Evenodd);
                c.set_fill_style(tint);
                c.fill(path, FillRule::Evenodd);
            },
            1.0, background);
        // The long way: Qt's two fills of the same path.
        QImage twice(100, 100, QImage::Format_ARGB32_Premultiplied);
        twice.fill(background);
        {
            QPainter painter(&twice);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath qt_path;
            qt_path.setFillRule(Qt::OddEvenFill);
            qt_path.moveTo(10, 12);
            qt_path.lineTo(70, 8);
            qt_path.lineTo(88, 60);
            qt_path.lineTo(30, 90);
            qt_path.closeSubpath();
            qt_path.moveTo(40, 40);
            qt_path.lineTo(60, 42);
            qt_path.lineTo(50, 62);
            qt_path.closeSubpath();
            qt_path.moveTo(92, 88);
            qt_path.arcTo(QRectF(78, 81, 14, 14), 0, -360);
            qt_path.closeSubpath();
            painter.fillPath(qt_path, to_qcolor(land));
            painter.fillPath(qt_path, to_qcolor(tint));
        }
        SCOPED_TRACE(static_cast<int>(tint_alpha));
        EXPECT_EQ(once.pixel(30, 30), twice.pixel(30, 30)) << "inside the ring";
        EXPECT_EQ(once.pixel(80, 40), twice.pixel(80, 40)) << "inside the ring";
        EXPECT_EQ(once.pixel(50, 48), twice.pixel(50, 48)) << "the hole";
        EXPECT_EQ(once.pixel(3, 3), twice.pixel(3, 3)) << "outside";
        EXPECT_LE(framework::testing::largest_channel_difference(once, twice), 4);
    }
}

TEST(FillPairs, are_only_an_opaque_fill_then_a_colour_then_the_same_path) {
    const SharedPath path = region_path();
    const SharedPath other = region_path();
    const Colour tint{1, 2, 3, 40};
    auto pair = [&](const SharedPath& second, FillRule rule, Paint paint) {
        return std::vector<Command>{command::Fill{FillRule::Evenodd, path}, command::SetFillStyle{std::move(paint)},
                                    command::Fill{rule, second}};
    };
    EXPECT_EQ(second_fill_of_pair(pair(path, FillRule::Evenodd, tint), 0), tint);
    EXPECT_FALSE(second_fill_of_pair(pair(other, FillRule::Evenodd, tint), 0)) << "another path";
    EXPECT_FALSE(second_fill_of_pair(pair(path, FillRule::Nonzero, tint), 0)) << "another rule";
    EXPECT_FALSE(second_fill_of_pair(pair(path, FillRule::Evenodd, Gradient::linear(0, 0, 1, 1)), 0)) << "not a colour";
    EXPECT_FALSE(second_fill_of_pair(pair(path, FillRule::Evenodd, Colour{1, 2, 3, 255}), 0)) << "an opaque colour";
    EXPECT_FALSE(second_fill_of_pair(pair(path, FillRule::Evenodd, tint), 1)) << "too near the end";
    const std::vector<Command> current{command::Fill{}, command::SetFillStyle{tint}, command::Fill{}};
    EXPECT_FALSE(second_fill_of_pair(current, 0)) << "the current path may change between";

    EXPECT_FALSE(blend_onto_opaque(Colour{10, 10, 10, 254}, tint)) << "under must be opaque";
    EXPECT_EQ(blend_onto_opaque(Colour{10, 20, 30, 255}, Colour{200, 100, 0, 255}), (Colour{200, 100, 0, 255}));
    EXPECT_EQ(blend_onto_opaque(Colour{10, 20, 30, 255}, Colour{200, 100, 0, 0}), (Colour{10, 20, 30, 255}));
}

// A 7 × 7 translucent sprite with clear corners, premultiplied.
QImage test_sprite() {
    QImage sprite(7, 7, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 1.2));
    painter.setBrush(QColor(109, 40, 217, 230));
    painter.drawEllipse(QPointF(3.5, 3.5), 2.4, 2.4);
    return sprite;
}

TEST(SpriteStamps, match_drawing_the_picture_at_each_point) {
    const QImage sprite = test_sprite();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> place(-8, 66);
    std::vector<QPoint> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back(place(random), place(random));

    struct Case {
        const char* name;
        double scale;
        double opacity;
        bool clipped;
    };
    const Case cases[] = {{"plain", 1.0, 1.0, false},
                          {"clipped", 1.0, 1.0, true},
                          {"scaled image", 2.0, 1.0, false},
                          {"half opacity", 1.0, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto paint = [&](bool stamped) {
            QImage target(static_cast<int>(64 * c.scale), static_cast<int>(64 * c.scale),
                          QImage::Format_ARGB32_Premultiplied);
            target.setDevicePixelRatio(c.scale);
            target.fill(QColor(30, 120, 60, 200));
            QPainter painter(&target);
            painter.setOpacity(c.opacity);
            if (c.clipped)
                painter.setClipRect(QRect(5, 9, 40, 31));
            if (stamped)
                stamp_sprite(painter, sprite, points);
            else
                for (const QPoint& point : points)
                    painter.drawImage(point, sprite);
            return target;
        };
        EXPECT_EQ(paint(true), paint(false));
    }
}

TEST(SpriteStamps, of_one_colour_come_out_alike_in_any_order) {
    QImage disc(9, 9, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(109, 40, 217, 220));
        painter.drawEllipse(QPointF(4.5, 4.5), 3.3, 3.3);
    }
    std::mt19937 random(5);
    std::uniform_int_distribution<int> place(-4, 60);
    std::vector<QPoint> points;
    for (int i = 0; i < 600; ++i)
        points.emplace_back(place(random), place(random));
    auto paint = [&](StampOrder order) {
        QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
        target.fill(QColor(240, 236, 250));
        QPainter painter(&target);
        stamp_sprite(painter, disc, points, order);
        return target;
    };
    // Each overlap rounds once: where many stamps pile up, a level or two apart.
    EXPECT_LE(framework::testing::largest_channel_difference(paint(StampOrder::Any), paint(StampOrder::Given)), 2);
}

// A path of many dots that turns into something else, built on the canvas's current path and as a
// shared path: the shared one never takes the dots' shortcut, so both must paint the same.
TEST(SpriteStamps, a_path_that_stops_being_dots_paints_whole) {
    enum class Ending : std::uint8_t { LineThenFill, CloseThenStroke, Clip, FewDots };
    for (const Ending ending : {Ending::LineThenFill, Ending::CloseThenStroke, Ending::Clip, Ending::FewDots}) {
        SCOPED_TRACE(static_cast<int>(ending));
        const int dots = ending == Ending::FewDots ? 40 : 120;
        auto record = [&](auto&& add) {
            for (int i = 0; i < dots; ++i) {
                const float x = 6.0f + static_cast<float>(i % 12) * 8.0f;
                const float y = 6.0f + static_cast<float>(i / 12) * 9.0f;
                add.move_to(x + 2.5f, y);
                add.arc(x, y, 2.5f, 0, 6.2831855f, false);
            }
            if (ending == Ending::LineThenFill || ending == Ending::CloseThenStroke) {
                add.line_to(90, 95);
                add.line_to(10, 95);
            }
            if (ending == Ending::CloseThenStroke)
                add.close_path();
        };
        auto finish = [&](Canvas2D& c, const SharedPath* shared) {
            c.set_fill_style(Colour{20, 90, 200, 200});
            c.set_stroke_style(Colour{200, 40, 20, 255});
            c.set_line_width(1.5f);
            switch (ending) {
                case Ending::LineThenFill:
                case Ending::FewDots:
                    shared ? c.fill(*shared) : c.fill();
                    break;
                case Ending::CloseThenStroke:
                    shared ? c.stroke(*shared) : c.stroke();
                    break;
                case Ending::Clip:
                    shared ? c.clip(*shared) : c.clip();
                    c.fill_rect(0, 0, 100, 100);
                    break;
            }
        };
        const QImage current = render(100, 100, [&](Canvas2D& c) {
            c.begin_path();
            record(c);
            finish(c, nullptr);
        });
        Path2D path;
        record(path);
        const SharedPath shared = share(std::move(path));
        const QImage whole = render(100, 100, [&](Canvas2D& c) { finish(c, &shared); });
        EXPECT_EQ(current, whole);
    }
}

// A stroked text (a name's halo) from a kept picture against Qt stroking the text's outline in place:
// at sub-pixel positions, under a scale, clipped, condensed to a maximum width and with mitred joins
// (whose tips reach furthest); a second stroke of the same text at the same offset is not made again,
// and a rotated one is stroked in place.
TEST(TextStrokes, match_stroking_the_outline_in_place) {
    const QColor background(240, 236, 250);
    struct Case {
        const char* name;
        float x;
        float y;
        float scale;
        bool clipped;
        float max_width;
        LineJoin join = LineJoin::Round;
    };
    const Case cases[] = {
        {"whole pixels", 10, 30, 1, false, 0},      {"sub-pixel", 10.3f, 30.7f, 1, false, 0},
        {"scaled", 6.45f, 20.2f, 1.5f, false, 0},   {"clipped", 10.6f, 30.1f, 1, true, 0},
        {"condensed", 10.25f, 30.5f, 1, false, 60}, {"mitred", 10.5f, 30.5f, 1, false, 0, LineJoin::Miter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = [&](Canvas2D& canvas) {
            canvas.set_font("600 12px system-ui");
            canvas.set_stroke_style(Colour{250, 250, 252, 255});
            canvas.set_line_width(3);
            canvas.set_line_join(c.join);
            canvas.scale(c.scale, c.scale);
            if (c.clipped) {
                canvas.rect(0, 0, 40, 60);
                canvas.clip();
            }
            c.max_width > 0 ? canvas.stroke_text("Radio Station 9", c.x, c.y, c.max_width)
                            : canvas.stroke_text("Radio Station 9", c.x, c.y);
        };
        Canvas2D canvas;
        record(canvas);
        const Drawing drawing = canvas.finish();
        const auto paint = [&](bool kept) {
            QImage image(140, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(background);
            QPainter painter(&image);
            if (!kept)
                painter.rotate(1e-9);  // not a plain painter: the outline is stroked in place
            replay(drawing, painter);
            return image;
        };
        const int made = text_strokes_made();
        const QImage first = paint(true);
        EXPECT_EQ(text_strokes_made(), made + 1);
        EXPECT_EQ(paint(true), first);
        EXPECT_EQ(text_strokes_made(), made + 1) << "kept";
        EXPECT_LE(framework::testing::largest_channel_difference(first, paint(false)), 1);
        EXPECT_EQ(text_strokes_made(), made + 1) << "rotated: stroked in place";
    }
}

}  // namespace
}  // namespace framework::ui::canvas
