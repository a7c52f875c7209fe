// Window shapes: regions from a picture's opaque pixels, from polygons (pixel centres, even-odd, union,
// scaled) and from a rounded rectangle, and a declared shape that follows its signal onto the window's mask.

#include "framework/desktop/window_shape.h"

#include "desktop_window_fixture.h"
#include "framework/desktop/desktop_window.h"
#include "framework/reactive/signal.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace framework::desktop {
namespace {

// A picture of `rows`, one string per row: '#' opaque, '.' transparent, '+' nearly transparent.
QImage picture_of(const std::vector<std::string>& rows) {
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            image.setPixel(x, y, c == '#' ? qRgba(200, 10, 10, 255) : c == '+' ? qRgba(255, 255, 255, 1) : 0);
        }
    return image;
}

QRegion rects(std::initializer_list<QRect> list) {
    QRegion region;
    for (const QRect& rect : list)
        region += rect;
    return region;
}

struct AlphaCase {
    const char* name;
    std::vector<std::string> rows;
    double scale;
    QRegion expected;
};

class ShapeFromAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(ShapeFromAlpha, keeps_the_opaque_pixels) {
    const AlphaCase& c = GetParam();
    EXPECT_EQ(shape_from_alpha(picture_of(c.rows), c.scale), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WindowShape, ShapeFromAlpha,
    ::testing::Values(
        AlphaCase{"round_corners_are_cut",
                  {".##.", "####", "####", ".##."},
                  1,
                  rects({QRect(1, 0, 2, 1), QRect(0, 1, 4, 2), QRect(1, 3, 2, 1)})},
        AlphaCase{"a_hole_and_two_spans_in_a_row",
                  {"#.##", "#..#"},
                  1,
                  rects({QRect(0, 0, 1, 2), QRect(2, 0, 2, 1), QRect(3, 1, 1, 1)})},
        AlphaCase{"an_alpha_of_one_is_opaque_enough", {"+."}, 1, rects({QRect(0, 0, 1, 1)})},
        AlphaCase{"doubled_pixels_keep_their_blocks", {".#", "##"}, 2, rects({QRect(2, 0, 2, 2), QRect(0, 2, 4, 2)})},
        AlphaCase{"a_fully_opaque_picture_is_one_rectangle", {"###", "###"}, 1, rects({QRect(0, 0, 3, 2)})},
        AlphaCase{"a_fully_transparent_picture_leaves_the_window_whole", {"...", "..."}, 1, QRegion()},
        AlphaCase{"a_scale_of_zero_leaves_the_window_whole", {"##"}, 0, QRegion()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowShape, a_fractional_scale_keeps_every_pixel_the_picture_covers) {
    // Halved, the single-pixel columns meet and join.
    const QRegion halved = shape_from_alpha(picture_of({"#.#.#.#.", "#.#.#.#."}), 0.5);
    EXPECT_EQ(halved, rects({QRect(0, 0, 4, 1)}));
    EXPECT_EQ(halved.rectCount(), 1);
    // At one and a half, pixel 1 covers 1.5 to 3: the window's pixels 1 and 2.
    EXPECT_EQ(shape_from_alpha(picture_of({".#", "#."}), 1.5), rects({QRect(1, 0, 2, 2), QRect(0, 1, 2, 2)}));
}

TEST(WindowShape, polygons_hold_the_pixels_whose_centres_lie_inside) {
    // A 10 by 10 square from the origin in a 12 by 12 grid: columns and rows 0 to 9.
    const std::vector<QPolygonF> square{QPolygonF({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    EXPECT_EQ(shape_from_polygons(square, QSize(12, 12)), rects({QRect(0, 0, 10, 10)}));
    // The same doubled, as a window drawn at twice the picture's size.
    EXPECT_EQ(shape_from_polygons(square, QSize(12, 12), 2), rects({QRect(0, 0, 20, 20)}));
    // Centres on a left edge (x 2.5) are inside, on a right edge (x 4.5) outside.
    const std::vector<QPolygonF> strip{QPolygonF({{2.5, 0}, {4.5, 0}, {4.5, 2}, {2.5, 2}})};
    EXPECT_EQ(shape_from_polygons(strip, QSize(6, 2)), rects({QRect(2, 0, 2, 2)}));
}

TEST(WindowShape, polygons_are_even_odd_alone_and_a_union_together) {
    // One polygon that runs round a square twice in opposite directions holds a hole by even-odd.
    const QPolygonF outer_and_inner({{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {2, 4}, {4, 4}, {4, 2}, {2, 2}});
    const QRegion framed = shape_from_polygons({outer_and_inner}, QSize(6, 6));
    EXPECT_EQ(framed, QRegion(0, 0, 6, 6) - QRegion(2, 2, 2, 2));
    // Two overlapping polygons: their union, the overlap kept.
    const std::vector<QPolygonF> two{QPolygonF({{0, 0}, {4, 0}, {4, 2}, {0, 2}}),
                                     QPolygonF({{2, 0}, {6, 0}, {6, 2}, {2, 2}})};
    EXPECT_EQ(shape_from_polygons(two, QSize(8, 2)), rects({QRect(0, 0, 6, 2)}));
    // No polygons, or one without points, shape nothing.
    EXPECT_EQ(shape_from_polygons({}, QSize(8, 2)), QRegion());
    EXPECT_EQ(shape_from_polygons({QPolygonF()}, QSize(8, 2)), QRegion());
}

using WindowShapeTest = DesktopWindowFixture<>;

TEST(WindowShape, a_rounded_rectangle_leaves_out_its_corners_and_keeps_its_edges) {
    const QRegion card = shape_from_rounded_rect(QSizeF(340, 158), 18);
    EXPECT_EQ(card.boundingRect(), QRect(0, 0, 340, 158));
    for (const QPoint corner : {QPoint(0, 0), QPoint(339, 0), QPoint(0, 157), QPoint(339, 157), QPoint(4, 4)})
        EXPECT_FALSE(card.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept :
         {QPoint(18, 0), QPoint(0, 18), QPoint(321, 157), QPoint(339, 139), QPoint(170, 79), QPoint(7, 7)})
        EXPECT_TRUE(card.contains(kept)) << kept.x() << "," << kept.y();
    // A radius past half the shorter side rounds the ends whole; none gives the rectangle; no size, nothing.
    const QRegion pill = shape_from_rounded_rect(QSizeF(100, 20), 500);
    EXPECT_FALSE(pill.contains(QPoint(1, 1)));
    EXPECT_TRUE(pill.contains(QPoint(1, 10)));
    EXPECT_TRUE(pill.contains(QPoint(50, 0)));
    EXPECT_EQ(shape_from_rounded_rect(QSizeF(30, 20), 0), QRegion(0, 0, 30, 20));
    EXPECT_TRUE(shape_from_rounded_rect(QSizeF(0, 20), 4).isEmpty());
    EXPECT_TRUE(shape_from_rounded_rect(QSizeF(30, std::nan("")), 4).isEmpty());
}

TEST_F(WindowShapeTest, a_declared_shape_follows_its_signal_onto_the_window_mask) {
    const QRegion corners_cut = shape_from_alpha(picture_of({".##.", "####", ".##."}), 10);
    auto shape = reactive::create_signal(corners_cut);
    WindowDeclaration declaration;
    declaration.id = "shaped";
    declaration.default_size = QSize(40, 30);
    declaration.title_bar.platform_title_bar_hidden = true;
    declaration.shape = [shape] { return shape.get(); };
    declaration.content = [] { return ui::box(ui::style().grow(1)); };
    const WindowHandle window =
        reactive::with_owner(m_owner, [&] { return DesktopWindow::open(std::move(declaration)); });
    m_harness.settle();
    QWidget* widget = window->widget();
    EXPECT_EQ(widget->mask(), corners_cut);
    EXPECT_FALSE(widget->mask().contains(QPoint(2, 2)));
    EXPECT_TRUE(widget->mask().contains(QPoint(20, 15)));

    shape.set(QRegion(0, 0, 20, 30));
    m_harness.settle();
    EXPECT_EQ(widget->mask(), QRegion(0, 0, 20, 30));

    shape.set(QRegion());
    m_harness.settle();
    EXPECT_TRUE(widget->mask().isEmpty());
}

}  // namespace
}  // namespace framework::desktop
