// Replaying drawings onto QPainter, checked pixel by pixel: arc directions, fill rules, shared paths,
// gradient ends and directions, additive compositing, alpha, clipping, transforms (including points
// added under different transforms), line caps, rounded rectangles, blurred shadows at two scales,
// text placement, and a drawing replayed in parts.

#include "framework/ui/canvas/replay.h"

#include "canvas_support.h"
#include "framework/ui/canvas/canvas2d.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace framework::ui::canvas {
namespace {

using testing_support::near;
using testing_support::pixel;
using testing_support::render;
using testing_support::text_of;

constexpr float PI = std::numbers::pi_v<float>;
const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);
// What an untouched pixel reads as: renders that pass no background start out fully transparent.
const QColor CLEAR(0, 0, 0, 0);

// A macro rather than a function, so that a failure names the test's own line and callers can
// stream a further message. The coordinates are image pixels, not canvas units. The image argument
// is evaluated again when the check fails, so a call passed there renders a second time.
#define EXPECT_PIXEL(image, x, y, colour, tolerance)                                                  \
    EXPECT_TRUE(near(pixel(image, x, y), colour, tolerance))                                          \
        << "pixel (" << (x) << ", " << (y) << ") is " << text_of(pixel(image, x, y)) << ", expected " \
        << text_of(colour)

QImage pie(float start, float end, bool counter_clockwise) {
    return render(100, 100, [&](Canvas2D& c) {
        c.set_fill_style(Colour{255, 0, 0, 255});
        c.begin_path();
        // Starting at the centre makes the arc join on with a straight line to its first point,
        // and close_path draws the other side of the wedge. Without it the fill would be the piece
        // cut off by a chord.
        c.move_to(50, 50);
        c.arc(50, 50, 40, start, end, counter_clockwise);
        c.close_path();
        c.fill();
    });
}

TEST(Arcs, go_clockwise_on_screen_from_the_x_axis) {
    // With y growing downwards, angle 0 is at (90, 50) and PI / 2 at (50, 90). The four probes lie
    // about 28 pixels from the centre, one in each quadrant and well within the radius of 40.
    const QImage quarter = pie(0, PI / 2, false);
    EXPECT_PIXEL(quarter, 70, 70, RED, 0);  // below right: from 3 o'clock down to 6 o'clock
    EXPECT_PIXEL(quarter, 70, 30, CLEAR, 0);
    EXPECT_PIXEL(quarter, 30, 70, CLEAR, 0);
    EXPECT_PIXEL(quarter, 30, 30, CLEAR, 0);

    const QImage upper = pie(-PI / 2, 0, false);
    EXPECT_PIXEL(upper, 70, 30, RED, 0);
    EXPECT_PIXEL(upper, 70, 70, CLEAR, 0);
}

TEST(Arcs, counter_clockwise_takes_the_other_way_round) {
    // The same two angles as the first quarter above, so the filled and clear quadrants must swap
    // exactly.
    const QImage three_quarters = pie(0, PI / 2, true);
    EXPECT_PIXEL(three_quarters, 70, 30, RED, 0);
    EXPECT_PIXEL(three_quarters, 30, 30, RED, 0);
    EXPECT_PIXEL(three_quarters, 30, 70, RED, 0);
    EXPECT_PIXEL(three_quarters, 70, 70, CLEAR, 0);
}

TEST(Arcs, a_sweep_of_a_whole_turn_or_more_is_the_full_circle) {
    // Seven radians is more than a turn (about 6.28), and -2 * PI counter-clockwise is exactly
    // one. Taking the angles modulo a turn would leave a wedge of about 0.72 radians in the first
    // case and nothing in the second.
    for (const auto& [start, end, ccw] : {std::tuple{1.0F, 1.0F + 7.0F, false}, std::tuple{0.0F, -2 * PI, true}}) {
        const QImage disc = pie(start, end, ccw);
        for (const auto& [x, y] : {std::pair{70, 70}, std::pair{30, 30}, std::pair{70, 30}, std::pair{30, 70}})
            EXPECT_PIXEL(disc, x, y, RED, 0);
    }
}

TEST(Arcs, a_negative_radius_draws_nothing) {
    const QImage nothing = render(100, 100, [](Canvas2D& c) {
        c.begin_path();
        // The probe is the arc's own centre, so a radius taken as its absolute value, 5, would
        // show up there.
        c.arc(50, 50, -5, 0, 6);
        c.fill();
    });
    EXPECT_PIXEL(nothing, 50, 50, CLEAR, 0);
}

TEST(FillRules, even_odd_leaves_a_hole_where_non_zero_fills) {
    auto squares = [](FillRule rule) {
        return render(100, 100, [rule](Canvas2D& c) {
            c.begin_path();
            // Both rectangles run the same way round, so a point in the inner one has winding
            // number 2: not zero, hence filled by the non-zero rule, but even, hence a hole by the
            // other. At (20, 20) the count is 1 and both rules fill.
            c.rect(10, 10, 80, 80);
            c.rect(30, 30, 40, 40);
            c.fill(rule);
        });
    };
    const QImage even_odd = squares(FillRule::Evenodd);
    EXPECT_PIXEL(even_odd, 50, 50, CLEAR, 0);
    EXPECT_PIXEL(even_odd, 20, 20, QColor(0, 0, 0), 0);
    const QImage non_zero = squares(FillRule::Nonzero);
    EXPECT_PIXEL(non_zero, 50, 50, QColor(0, 0, 0), 0);
}

// A path of many shapes (more than the replay paints in one piece) fills and strokes each of them, and
// an even-odd one keeps its holes.
TEST(FillRules, a_path_of_many_shapes_paints_every_shape) {
    auto grid = [](FillRule rule) {
        return render(100, 100, [rule](Canvas2D& c) {
            c.set_fill_style(Colour{255, 0, 0, 255});
            c.set_stroke_style(Colour{0, 0, 255, 255});
            c.set_line_width(2);
            c.begin_path();
            for (int row = 0; row < 10; ++row)
                for (int column = 0; column < 10; ++column) {
                    // Moving to the arc's first point, three units right of the centre, starts a
                    // new shape. Without it each circle would be tied to the previous one by a
                    // line.
                    c.move_to(column * 10 + 5 + 3, row * 10 + 5);
                    c.arc(column * 10 + 5, row * 10 + 5, 3, 0, 2 * PI);
                }
            // The square comes after the 100 circles and surrounds them all, so the shapes cannot
            // be filled independently of one another: under the even-odd rule each circle has to
            // cut a hole in a shape added later.
            c.rect(0, 0, 100, 100);
            c.fill(rule);
            c.begin_path();
            // Seventy rectangles of no size only make the path long. They leave no ink: a mark two
            // units wide at (11, 11) would cover pixel (10, 10), which is expected to stay red.
            for (int i = 0; i < 70; ++i)
                c.rect(static_cast<float>(i % 10) * 10 + 1, static_cast<float>(i / 10) * 10 + 1, 0, 0);
            // Added last, so a stroke that stopped early in the long path would miss it. Its top
            // edge at y = 80 is two units wide and covers rows 79 and 80.
            c.rect(10, 80, 80, 10);
            c.stroke();
        });
    };
    const QImage non_zero = grid(FillRule::Nonzero);
    EXPECT_PIXEL(non_zero, 5, 5, RED, 0);
    EXPECT_PIXEL(non_zero, 95, 95, RED, 0);
    EXPECT_PIXEL(non_zero, 10, 10, RED, 0) << "the large square is one of the shapes";
    EXPECT_PIXEL(non_zero, 50, 80, BLUE, 0) << "the last shape of a long stroked path";
    const QImage even_odd = grid(FillRule::Evenodd);
    // A circle's centre lies in the circle and in the square, an even count. Pixel (10, 10) is
    // about 7 units from the nearest centres, so only the square covers it.
    EXPECT_PIXEL(even_odd, 5, 5, CLEAR, 0) << "each circle a hole in the square";
    EXPECT_PIXEL(even_odd, 95, 95, CLEAR, 0);
    EXPECT_PIXEL(even_odd, 10, 10, RED, 0);
}

// Many whole circles of one radius in one path are painted from one picture of the circle: each dot
// where its circle is, filled or ringed, and nothing between them; under a scale they grow with it.
TEST(FillRules, a_path_of_many_dots_paints_each_dot) {
    auto dots = [](bool stroked, float scale) {
        // All lengths are divided by the scale that the transform multiplies back. At scale 2 a
        // radius of 1.5 and a spacing of 5 become 3 and 10 pixels again, so the same probes serve
        // both scales.
        return render(100, 100, [=](Canvas2D& c) {
            c.scale(scale, scale);
            c.set_fill_style(Colour{255, 0, 0, 255});
            c.set_stroke_style(Colour{0, 0, 255, 255});
            c.set_line_width(2 / scale);
            c.begin_path();
            for (int row = 0; row < 10; ++row)
                for (int column = 0; column < 10; ++column) {
                    const float x = static_cast<float>(column) * 10 / scale + 5 / scale;
                    const float y = static_cast<float>(row) * 10 / scale + 5 / scale;
                    c.move_to(x + 3 / scale, y);
                    c.arc(x, y, 3 / scale, 0, 2 * PI);
                }
            if (stroked)
                c.stroke();
            else
                c.fill();
        });
    };
    for (const float scale : {1.0f, 2.0f}) {
        const QImage filled = dots(false, scale);
        EXPECT_PIXEL(filled, 5, 5, RED, 0);
        EXPECT_PIXEL(filled, 95, 45, RED, 0);
        EXPECT_PIXEL(filled, 10, 10, CLEAR, 0);
        const QImage ringed = dots(true, scale);
        // The ring covers distances 2 to 4 from its centre at (5, 5). Pixel (7, 5) lies between 2
        // and about 3.2 and is wholly blue; pixel (5, 5) reaches only to about 1.4 and stays
        // clear.
        EXPECT_PIXEL(ringed, 7, 5, BLUE, 0);
        EXPECT_PIXEL(ringed, 97, 95, BLUE, 0);
        EXPECT_PIXEL(ringed, 5, 5, CLEAR, 0) << "a ring, not a disc";
    }
}

TEST(SharedPaths, are_reused_under_the_transform_in_force) {
    Path2D square;
    square.rect(0, 0, 10, 10);
    const SharedPath shared = share(square);
    const QImage image = render(100, 100, [&](Canvas2D& c) {
        c.set_fill_style(Colour{255, 0, 0, 255});
        c.fill(shared);
        // The shared path keeps its own coordinates and is placed when it is filled, so the second
        // square lands at (50, 50) to (60, 60). The current path behaves differently, as the next
        // test shows.
        c.translate(50, 50);
        c.fill(shared);
    });
    EXPECT_PIXEL(image, 5, 5, RED, 0);
    EXPECT_PIXEL(image, 55, 55, RED, 0);
    EXPECT_PIXEL(image, 30, 30, CLEAR, 0);
}

TEST(Paths, take_each_point_through_the_transform_of_its_moment) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        c.set_fill_style(Colour{255, 0, 0, 255});
        c.begin_path();
        c.move_to(10, 10);
        // Points already in the current path stay where they are; only later ones move. If all
        // were mapped at fill time, they would lie on the line x = 10 and enclose nothing.
        c.translate(50, 0);
        c.line_to(10, 10);  // at (60, 10) on screen
        c.line_to(10, 40);  // at (60, 40)
        c.translate(-50, 0);
        // Closing returns to the first point as it was placed, (10, 10) on screen. The long side
        // then passes through (50, 34) and (20, 16), so (50, 15) lies inside the triangle and (20,
        // 35) below it.
        c.close_path();
        c.fill();
    });
    EXPECT_PIXEL(image, 50, 15, RED, 0);  // inside the triangle (10,10) (60,10) (60,40)
    EXPECT_PIXEL(image, 20, 35, CLEAR, 0);
}

TEST(Gradients, linear_gradients_hit_their_end_colours_and_pad_beyond) {
    const QImage image = render(100, 20, [](Canvas2D& c) {
        c.set_fill_style(
            Gradient::linear(25, 0, 75, 0).add_stop(0, Colour{255, 0, 0, 255}).add_stop(1, Colour{0, 0, 255, 255}));
        c.fill_rect(0, 0, 100, 20);
    });
    EXPECT_PIXEL(image, 5, 10, RED, 0);
    // Colours are taken at pixel centres: 25.5 is 1% of the way from 25 to 75, which moves a
    // channel by about 3 levels, hence the tolerance. Pixels 5 and 95 lie in the padding and must
    // match exactly.
    EXPECT_PIXEL(image, 25, 10, RED, 6);
    EXPECT_PIXEL(image, 50, 10, QColor(127, 0, 127), 6);
    EXPECT_PIXEL(image, 74, 10, BLUE, 6);
    EXPECT_PIXEL(image, 95, 10, BLUE, 0);
}

TEST(Gradients, radial_gradients_run_from_the_start_circle_to_the_end_circle) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        c.set_fill_style(Gradient::radial(50, 50, 10, 50, 50, 40)
                             .add_stop(0, Colour{255, 255, 255, 255})
                             .add_stop(1, Colour{0, 0, 0, 255}));
        c.fill_rect(0, 0, 100, 100);
    });
    EXPECT_PIXEL(image, 50, 50, QColor(255, 255, 255), 0);  // inside the start circle
    EXPECT_PIXEL(image, 55, 50, QColor(255, 255, 255), 6);
    // The pixel's centre is about 25.5 from the middle, so its place is (25.5 - 10) / 30, or about
    // 0.52, giving a grey near 123. Measuring from the centre instead of the start circle would
    // give about 0.64 and a grey near 92.
    EXPECT_PIXEL(image, 75, 50, QColor(127, 127, 127), 8);  // half-way between radii 10 and 40
    EXPECT_PIXEL(image, 95, 50, QColor(0, 0, 0), 0);
}

TEST(Gradients, conic_gradients_turn_clockwise_from_their_start_angle) {
    auto conic = [](float start) {
        return render(100, 100, [start](Canvas2D& c) {
            c.set_fill_style(
                Gradient::conic(start, 50, 50).add_stop(0, Colour{255, 0, 0, 255}).add_stop(1, Colour{0, 0, 255, 255}));
            c.fill_rect(0, 0, 100, 100);
        });
    };
    const QImage from_x = conic(0);
    EXPECT_PIXEL(from_x, 90, 52, RED, 12);                 // just clockwise of the start
    EXPECT_PIXEL(from_x, 90, 48, BLUE, 12);                // just before it, a whole turn on
    // A quarter of the way along leaves 255 * 0.75 = 191 of red and brings in 64 of blue. Turning
    // the other way would swap the two amounts.
    EXPECT_PIXEL(from_x, 50, 90, QColor(191, 0, 64), 8);   // a quarter turn: straight down
    EXPECT_PIXEL(from_x, 10, 50, QColor(127, 0, 127), 8);  // half a turn
    const QImage from_down = conic(PI / 2);
    // Clockwise from straight down leads to the left, so the start colour shows just left of x =
    // 50 and the end colour just right of it.
    EXPECT_PIXEL(from_down, 48, 90, RED, 12);
    EXPECT_PIXEL(from_down, 52, 90, BLUE, 12);
}

TEST(Compositing, lighter_adds_colours_and_saturates) {
    const QImage image = render(60, 20, [](Canvas2D& c) {
        c.set_fill_style(Colour{100, 0, 0, 255});
        c.fill_rect(0, 0, 20, 20);
        c.set_fill_style(Colour{200, 0, 0, 255});
        c.fill_rect(40, 0, 20, 20);
        // Set only after the two base rectangles, which are painted normally. The sums are then
        // 100 red with 100 green in the overlap at the left, and 200 + 100 = 300, held at 255, on
        // the right.
        c.set_composite_operation(CompositeOperation::Lighter);
        c.set_fill_style(Colour{0, 100, 0, 255});
        c.fill_rect(10, 0, 20, 10);
        c.set_fill_style(Colour{100, 0, 0, 255});
        c.fill_rect(40, 10, 20, 10);
    });
    EXPECT_PIXEL(image, 15, 5, QColor(100, 100, 0), 0);  // red + green
    EXPECT_PIXEL(image, 25, 5, QColor(0, 100, 0), 0);    // green over nothing
    EXPECT_PIXEL(image, 15, 15, QColor(100, 0, 0), 0);   // untouched
    EXPECT_PIXEL(image, 50, 15, QColor(255, 0, 0), 0);   // 200 + 100 saturates
}

TEST(Compositing, global_alpha_scales_what_is_drawn_and_save_restore_brings_it_back) {
    const QImage image = render(
        40, 20,
        [](Canvas2D& c) {
            c.save();
            // Over the white background half-transparent black becomes 255 * 0.5, a mid grey; the
            // tolerance of 2 allows for rounding. The second rectangle has to be fully black,
            // which it is only if restore brings the alpha back to 1.
            c.set_global_alpha(0.5F);
            c.set_fill_style(Colour{0, 0, 0, 255});
            c.fill_rect(0, 0, 20, 20);
            c.restore();
            c.set_fill_style(Colour{0, 0, 0, 255});
            c.fill_rect(20, 0, 20, 20);
            c.set_global_alpha(7);  // out of range: ignored
        },
        1.0, Qt::white);
    EXPECT_PIXEL(image, 10, 10, QColor(127, 127, 127), 2);
    EXPECT_PIXEL(image, 30, 10, QColor(0, 0, 0), 0);
}

TEST(Clipping, limits_drawing_until_the_state_is_restored) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        // A clip can only be narrowed, so the save is what lets the blue square be painted later,
        // outside the clipped region.
        c.save();
        c.begin_path();
        c.rect(20, 20, 20, 20);
        c.clip();
        c.set_fill_style(Colour{255, 0, 0, 255});
        // The rectangle covers the whole canvas, so the clear pixels at (10, 10) and (50, 30) can
        // only be the work of the clip.
        c.fill_rect(0, 0, 100, 100);
        c.restore();
        c.set_fill_style(Colour{0, 0, 255, 255});
        c.fill_rect(60, 60, 20, 20);
    });
    EXPECT_PIXEL(image, 30, 30, RED, 0);
    EXPECT_PIXEL(image, 10, 10, CLEAR, 0);
    EXPECT_PIXEL(image, 50, 30, CLEAR, 0);
    EXPECT_PIXEL(image, 70, 70, BLUE, 0);
}

TEST(Transforms, rotate_clockwise_in_radians_about_the_translated_origin) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        // The order matters: turning first would turn the move as well and put the origin at (-50,
        // 50), off the image. As written, a point (x, y) lands at (50 - y, 50 + x), so the
        // rectangle covers 44 to 50 across and 50 to 70 down.
        c.translate(50, 50);
        c.rotate(PI / 2);
        c.fill_rect(0, 0, 20, 6);  // turned a quarter clockwise: it now points down, to the left of x = 50
    });
    EXPECT_PIXEL(image, 47, 60, QColor(0, 0, 0), 0);
    EXPECT_PIXEL(image, 60, 47, CLEAR, 0);
}

TEST(Lines, caps_extend_past_the_end_only_when_round_or_square) {
    auto line = [](LineCap cap) {
        return render(100, 100, [cap](Canvas2D& c) {
            // A width of 10 lets a cap reach 5 units past the end at x = 20, to x = 15. Pixel 17
            // therefore tells a butt end from the other two, and the corner pixel (15, 45) a round
            // cap from a square one: its nearest point is about 5.7 from the line's end.
            c.set_line_width(10);
            c.set_line_cap(cap);
            c.begin_path();
            c.move_to(20, 50);
            c.line_to(80, 50);
            c.stroke();
        });
    };
    EXPECT_PIXEL(line(LineCap::Butt), 17, 50, CLEAR, 0);
    EXPECT_PIXEL(line(LineCap::Round), 17, 50, QColor(0, 0, 0), 0);
    EXPECT_PIXEL(line(LineCap::Round), 15, 45, CLEAR, 40);  // a round cap misses the corner
    EXPECT_PIXEL(line(LineCap::Square), 15, 45, QColor(0, 0, 0), 0);
}

TEST(Lines, rounded_rectangles_cut_their_corners) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        c.begin_path();
        // The radii run clockwise from the top left, as in the Canvas standard. The top-left curve
        // is centred at (30, 30) with radius 20, and pixel (12, 12) is at least 24 away, so it is
        // cut off.
        c.round_rect(10, 10, 80, 80, {20, 0, 20, 0});
        c.fill();
    });
    EXPECT_PIXEL(image, 12, 12, CLEAR, 0);            // top-left rounded
    EXPECT_PIXEL(image, 88, 12, QColor(0, 0, 0), 0);  // top-right square
    EXPECT_PIXEL(image, 88, 88, CLEAR, 0);            // bottom-right rounded
    EXPECT_PIXEL(image, 50, 50, QColor(0, 0, 0), 0);
}

TEST(Shadows, a_blur_spreads_the_shadow_beyond_the_shape_and_fades_out) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        c.set_shadow_colour(Colour{0, 0, 0, 255});
        // A blur of 10 means a standard deviation of 5, half the blur. The probes at 37 and 32 lie
        // 2.5 and 7.5 outside the edge at 40, half and one and a half deviations; the one at 18 is
        // about 4.3 deviations out.
        c.set_shadow_blur(10);
        c.set_fill_style(Colour{255, 255, 255, 255});
        c.fill_rect(40, 40, 20, 20);
    });
    EXPECT_PIXEL(image, 50, 50, QColor(255, 255, 255), 0) << "the shape is drawn over its shadow";
    const int near_edge = pixel(image, 37, 50).alpha();
    const int further = pixel(image, 32, 50).alpha();
    EXPECT_GT(near_edge, 40);
    EXPECT_LT(near_edge, 230);
    EXPECT_GT(near_edge, further);
    EXPECT_GT(further, 0);
    EXPECT_LT(pixel(image, 18, 50).alpha(), 3) << "more than four deviations away";
    // The centres of pixels 37 and 62 are both 2.5 outside their edge, so an uneven result would
    // mean that the shadow has slipped sideways.
    EXPECT_NEAR(pixel(image, 37, 50).alpha(), pixel(image, 62, 50).alpha(), 3) << "symmetric";
}

TEST(Shadows, an_offset_moves_the_shadow_in_canvas_units_at_any_scale) {
    for (const double scale : {1.0, 2.0}) {
        const QImage image = render(
            100, 100,
            [](Canvas2D& c) {
                c.translate(10, 0);
                c.scale(2, 2);  // the offset does not follow the transform
                c.set_shadow_colour(Colour{0, 0, 255, 255});
                // The shadow covers (50, 50) to (70, 70). Scaled with the transform, the offset
                // would be 20 and the shadow would reach (80, 80), turning the clear probe at (75,
                // 75) blue. With no blur the edges are sharp, so no tolerance is needed.
                c.set_shadow_offset(10, 10);
                c.set_fill_style(Colour{255, 0, 0, 255});
                c.fill_rect(15, 20, 10, 10);  // on screen: (40, 40) to (60, 60)
            },
            scale);
        // Probes are given in canvas units and turned into image pixels here, so one set of
        // coordinates serves both scales.
        auto at = [&](int x, int y) { return pixel(image, static_cast<int>(x * scale), static_cast<int>(y * scale)); };
        EXPECT_TRUE(near(at(50, 50), RED, 0)) << scale;
        EXPECT_TRUE(near(at(65, 65), BLUE, 0)) << scale << " " << text_of(at(65, 65));
        EXPECT_TRUE(near(at(45, 65), CLEAR, 0)) << scale;
        EXPECT_TRUE(near(at(75, 75), CLEAR, 0)) << scale;
    }
}

TEST(Shadows, apply_to_strokes_and_text_and_follow_the_clip) {
    const QImage image = render(100, 100, [](Canvas2D& c) {
        c.begin_path();
        c.rect(0, 0, 100, 60);
        c.clip();
        c.set_shadow_colour(Colour{0, 0, 0, 255});
        c.set_shadow_offset(0, 20);
        c.set_stroke_style(Colour{255, 0, 0, 255});
        c.set_line_width(4);
        // Clipping does not empty the current path. Without a new one the stroke would also draw
        // the outline of the clip rectangle.
        c.begin_path();
        c.move_to(10, 20);
        c.line_to(90, 20);
        c.stroke();
        c.begin_path();
        c.move_to(10, 50);
        c.line_to(90, 50);
        c.stroke();
    });
    EXPECT_PIXEL(image, 50, 40, QColor(0, 0, 0), 0);  // the first line's shadow
    EXPECT_PIXEL(image, 50, 70, CLEAR, 0);            // the second one's falls outside the clip
}

// The weight (summed alpha) and centre of what lies in rows from `top` down: a shadow thrown there by
// a large offset, apart from its shape.
struct ShadowMoments {
    // Until the final division x and y hold sums weighted by alpha; after it they hold the centre
    // in image pixels, not canvas units.
    double weight = 0;
    double x = 0;
    double y = 0;
};

ShadowMoments moments_below(const QImage& image, int top) {
    ShadowMoments m;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double a = pixel(image, x, y).alpha();
            m.weight += a;
            // The half takes the pixel's centre: ink in columns 0 to 19 is centred on 10, not 9.5.
            m.x += a * (x + 0.5);
            m.y += a * (y + 0.5);
        }
    // With no ink below the given row the centre stays at (0, 0) instead of becoming NaN from 0 /
    // 0.
    if (m.weight > 0) {
        m.x /= m.weight;
        m.y /= m.weight;
    }
    return m;
}

TEST(Shadows, keep_their_weight_and_place_at_every_blur_and_scale) {
    // Each shape casts its shadow 300 units down, away from itself; the shadow must carry the shape's
    // coverage (its area times 255) and sit under the shape's centre, whether the blur is small (worked
    // in device pixels) or wide (worked at a reduced resolution), and for shapes thinner than a pixel
    // of that resolution.
    const struct {
        const char* name;
        std::function<void(Canvas2D&)> shape;
        // Area and centre are worked out by hand in the shape's own coordinates, before the moves
        // added below. The bar, for example, has 1.7 * 100 = 170 and 100.3 + 0.85 = 101.15; a
        // slanted line is its length, 80 times the root of two, times its width of 2.
        double area;
        double centre_x;
        double centre_y;
    } shapes[] = {
        {"square", [](Canvas2D& c) { c.fill_rect(80.4f, 30.2f, 20, 20); }, 400, 90.4, 40.2},
        {"thin bar", [](Canvas2D& c) { c.fill_rect(100.3f, 10, 1.7f, 100); }, 170, 101.15, 60},
        {"slanted line",
         [](Canvas2D& c) {
             c.set_line_width(2);
             c.begin_path();
             c.move_to(60, 20);
             c.line_to(140, 100);
             c.stroke();
         },
         2 * 80 * std::sqrt(2.0), 100, 60},
        // Not one segment, so its mask is drawn (more coarsely the wider the blur), not worked out.
        {"slanted line through a middle point",
         [](Canvas2D& c) {
             c.set_line_width(2);
             c.begin_path();
             c.move_to(60, 20);
             // The middle point lies on the straight line between the ends, so area and centre
             // equal those of the line above and only the number of segments differs.
             c.line_to(100, 60);
             c.line_to(140, 100);
             c.stroke();
         },
         2 * 80 * std::sqrt(2.0), 100, 60},
    };
    // The widest blur's shadow (three deviations of 32 units past the shape) still fits the canvas.
    for (const double scale : {1.0, 2.0})
        for (const float blur : {4.0f, 12.0f, 30.0f, 60.0f})
            for (const auto& shape : shapes) {
                const QImage image = render(
                    400, 600,
                    [&](Canvas2D& c) {
                        c.set_shadow_colour(Colour{0, 0, 0, 255});
                        c.set_shadow_blur(blur);
                        c.set_shadow_offset(0, 300);
                        c.set_fill_style(Colour{255, 0, 0, 255});
                        c.set_stroke_style(Colour{255, 0, 0, 255});
                        // Room on the left for the widest blur: without it the shadow of a line
                        // starting at x = 60 would be cut by the image's edge and lose weight. The
                        // shadow's offset is not affected.
                        c.translate(100, 0);
                        shape.shape(c);
                    },
                    scale);
                // Row 200 parts shape from shadow. The shapes end near y = 110, while the highest
                // shadow starts at 310 and spreads up by three deviations of 30, to about 220. The
                // row is scaled because the image is in device pixels.
                const ShadowMoments m = moments_below(image, static_cast<int>(200 * scale));
                const std::string what =
                    std::string(shape.name) + " blur " + std::to_string(blur) + " scale " + std::to_string(scale);
                // A thin shape's widest shadow is a few levels deep at most; its faint rim rounds away in
                // eight bits, so it keeps a little less of its weight.
                const double kept = blur >= 60.0f ? 0.06 : 0.03;
                // Doubling the scale gives four times the pixels: the square then weighs 400 * 255
                // * 4 = 408000, and 3% of that is 12240.
                const double weight = shape.area * 255 * scale * scale;
                EXPECT_NEAR(m.weight, weight, kept * weight) << what;
                // Dividing by the scale returns to canvas units; the 100 here and the 300 below
                // undo the translation and the shadow's offset.
                EXPECT_NEAR(m.x / scale, shape.centre_x + 100, 0.5) << what;
                EXPECT_NEAR(m.y / scale, shape.centre_y + 300, 0.5) << what;
            }
}

TEST(Shadows, a_shadow_is_the_same_after_a_larger_one) {
    // The shadow's working buffers are reused from one shadow to the next; nothing of a larger shadow
    // may show in a smaller one drawn after it.
    const auto small = [](Canvas2D& c) {
        c.set_shadow_colour(Colour{0, 0, 255, 200});
        c.set_shadow_blur(20);
        c.set_fill_style(Colour{255, 0, 0, 255});
        c.fill_rect(60, 70, 30, 10);
    };
    const QImage alone = render(150, 150, small);
    const QImage after = render(150, 150, [&](Canvas2D& c) {
        // The small drawing sets no shadow offset of its own, so without this save and its restore
        // it would inherit the 500 and lose its shadow.
        c.save();
        c.set_shadow_colour(Colour{0, 255, 0, 255});
        c.set_shadow_blur(40);
        c.set_shadow_offset(0, 500);  // its shadow falls outside the canvas
        c.fill_rect(0, 0, 150, 150);
        c.restore();
        // Wipes the large rectangle itself. Its shadow never reached the canvas, so whatever still
        // differs from the lone drawing would come from the large shadow's leftovers, and the
        // images are compared without tolerance.
        c.clear_rect(0, 0, 150, 150);
        small(c);
    });
    EXPECT_EQ(alone, after);
}

// As in a browser's canvas, a shape partly past the canvas's edge casts its whole shadow: what shows is
// what a larger canvas shows in the same place.
TEST(Shadows, a_shape_past_the_edge_casts_its_whole_shadow_in) {
    for (const float blur : {6.0f, 40.0f}) {
        SCOPED_TRACE(blur);
        const auto draw = [blur](Canvas2D& c, float shift) {
            c.translate(shift, shift);
            c.set_shadow_colour(Colour{0, 0, 0, 255});
            c.set_shadow_blur(blur);
            c.set_fill_style(Colour{255, 255, 255, 255});
            // Only the corner from 0 to 4 shows on the small canvas. A shadow made from that
            // visible part alone would be far too faint, since 30 of the 34 units on each side lie
            // outside.
            c.fill_rect(-30, -30, 34, 34);
        };
        const QImage cut = render(80, 80, [&](Canvas2D& c) { draw(c, 0); });
        // Shifted by 80 the square covers 50 to 84 and is wholly inside the larger image, so its
        // lower right quarter, read 80 further on, is the reference for the small one.
        const QImage whole = render(160, 160, [&](Canvas2D& c) { draw(c, 80); });
        int worst = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                worst = std::max(worst, std::abs(pixel(cut, x, y).alpha() - pixel(whole, x + 80, y + 80).alpha()));
        EXPECT_LE(worst, 2);
    }
}

// The ink box of what was drawn (alpha above half), as left, top, right, bottom.
QRect ink(const QImage& image) {
    // The box starts inside out, so the first inked pixel sets all four sides. If there is none it
    // stays that way and isValid() is false, which the test of a zero maximum width relies on.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel(image, x, y).alpha() > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A QRect made from two points includes both, so right() and bottom() are the last inked
    // column and row.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(Text, is_placed_by_its_alignment_and_baseline) {
    const QImage centred = render(200, 100, [](Canvas2D& c) {
        c.set_font("600 20px system-ui");
        c.set_text_align(TextAlign::Center);
        c.set_text_baseline(TextBaseline::Middle);
        // A row of H has no descenders and looks the same from both sides, so its ink is centred
        // close to the anchor; the tolerances leave room for differences between fonts.
        c.fill_text("HHHH", 100, 50);
    });
    const QRect box = ink(centred);
    // Stops the test here, because the centre and height of an empty box would mean nothing.
    ASSERT_TRUE(box.isValid());
    EXPECT_NEAR(box.center().x(), 100, 2);
    EXPECT_NEAR(box.center().y(), 50, 3);
    EXPECT_GT(box.height(), 10) << "a 20 px font";

    const QImage right_top = render(200, 100, [](Canvas2D& c) {
        c.set_font("20px system-ui");
        c.set_text_align(TextAlign::Right);
        c.set_text_baseline(TextBaseline::Top);
        c.fill_text("HHHH", 150, 30);
    });
    const QRect rt = ink(right_top);
    // The anchor is the right end of the text including the small gap beside the last letter, so
    // the ink may stop a little short of 150.
    EXPECT_NEAR(rt.right(), 150, 3);
    // With the top baseline y = 30 is above the letters: capitals begin a little lower, but by
    // less than half the font size.
    EXPECT_GE(rt.top(), 30);
    EXPECT_LT(rt.top(), 40);
}

TEST(Text, a_maximum_width_condenses_it_and_a_zero_one_draws_nothing) {
    const QImage condensed = render(200, 100, [](Canvas2D& c) {
        c.set_font("20px system-ui");
        // Ten capitals at 20 px are much wider than 40, so they must be squeezed into 10 to 50.
        // The checks allow about a pixel on either side for smoothed edges.
        c.fill_text("HHHHHHHHHH", 10, 50, 40);
    });
    const QRect box = ink(condensed);
    EXPECT_GE(box.left(), 9);
    EXPECT_LE(box.right(), 51);
    const QImage none = render(200, 100, [](Canvas2D& c) {
        c.set_font("20px system-ui");
        c.fill_text("HHHH", 10, 50, 0);
    });
    EXPECT_FALSE(ink(none).isValid());
}

TEST(Replay, skips_commands_with_arguments_that_are_not_finite) {
    Canvas2D canvas;
    // These commands are recorded and only turned down by the replay, which counts them, unlike an
    // invalid font, which the recorder itself refuses.
    canvas.fill_rect(NAN, 0, 10, 10);
    canvas.translate(INFINITY, 0);
    canvas.set_line_width(-1);
    // Still painted at the origin in default black: a command that is skipped must neither stop
    // the replay nor leave its transform behind.
    canvas.fill_rect(0, 0, 10, 10);
    const Drawing drawing = canvas.finish();
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const ReplayReport report = replay(drawing, painter);
    painter.end();
    EXPECT_EQ(report.skipped, 3U);
    EXPECT_PIXEL(image, 5, 5, QColor(0, 0, 0), 0);
}

TEST(Replay, ignores_a_restore_without_a_save_and_leaves_the_painter_as_it_found_it) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The caller's own transform. The unmatched restore must not pop it, and the two saves left
    // open must be unwound at the end; otherwise the painter would be left at (103, 104).
    painter.translate(3, 4);
    Canvas2D canvas;
    canvas.restore();
    canvas.save();
    canvas.translate(100, 100);
    canvas.save();  // never restored
    const Drawing drawing = canvas.finish();
    replay(drawing, painter);
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 4));
}

// A drawing replayed in two parts onto one image is the whole replay, whatever the state carried across
// the cut: a transform, a clip, styles, a save, a current path begun before it, a fill pair cut in two.
TEST(Replay, in_parts_paints_what_the_whole_replay_paints) {
    Canvas2D canvas;
    canvas.set_fill_style(Colour{30, 30, 30, 255});
    canvas.fill_rect(0, 0, 40, 40);
    canvas.save();
    canvas.translate(4, 3);
    // Added under the translation, so the clip covers (4, 3) to (34, 23) on screen. A part that
    // starts between this line and the clip has to carry the unfinished path over.
    canvas.rect(0, 0, 30, 20);
    canvas.clip();
    canvas.set_fill_style(Colour{200, 40, 40, 255});
    Path2D square;
    square.rect(2, 2, 16, 16);
    const SharedPath shared = share(std::move(square));
    // With the translation this square covers whole pixels, (6, 5) to (22, 21). Having no smoothed
    // edges, the opaque fill and the tint after it give the same pixels painted as one or, when
    // the cut falls between them, as two, so images can be compared exactly.
    canvas.fill(shared);
    canvas.set_fill_style(Colour{40, 40, 200, 120});
    canvas.fill(shared);
    canvas.set_stroke_style(Colour{250, 250, 0, 255});
    canvas.set_line_width(3);
    canvas.begin_path();
    canvas.move_to(0, 30);
    canvas.line_to(40, 0);
    canvas.stroke();
    canvas.restore();
    // Painted in the first fill style, with no clip or translation, because the restore above
    // brought back the state at the save. At (30, 30) to (35, 35) the clip would have hidden it.
    canvas.fill_rect(30, 30, 5, 5);
    const Drawing drawing = canvas.finish();
    std::size_t painted = 0;
    const auto paint = [&](std::vector<CommandRange> parts) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Shared with the checks below and reset for each image, so it holds the commands counted
        // over the parts of the latest call only.
        painted = 0;
        for (const CommandRange part : parts)
            painted += replay(drawing, painter, part).commands;
        return image;
    };
    // One default range, standing for the whole drawing.
    const QImage whole = paint({{}});
    // Both ends are included on purpose: at 0 the first part is empty and at size() the second one
    // is.
    for (std::size_t cut = 0; cut <= drawing.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(paint({{0, cut}, {cut}}), whole);
        // Commands before a part that are worked through only for their state must not be counted
        // again, so the two counts add up to the size wherever the cut falls.
        EXPECT_EQ(painted, drawing.size());
    }
    // Only the final fill_rect is in this part. Its colour and place still depend on the save, the
    // translation and the restore before it.
    const QImage last = paint({{drawing.size() - 1}});
    EXPECT_EQ(painted, 1U);
    EXPECT_PIXEL(last, 32, 32, QColor(30, 30, 30), 0) << "the fill style the restore brought back";
    EXPECT_PIXEL(last, 10, 10, CLEAR, 0) << "nothing before the part is painted";
}

}  // namespace
}  // namespace framework::ui::canvas
