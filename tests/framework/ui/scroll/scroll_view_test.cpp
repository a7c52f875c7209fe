// Scroll views: the wheel moves them within their range, the position is reactive and settable, the
// scrollbar's look and thumb (minimum length, hiding after idle, dragging, track presses), animated
// moves that jump under reduced motion and stop for the wheel, scroll-into-view, and the horizontal kind.

#include "framework/ui/scroll/scroll_view.h"

#include "framework/reactive/effect.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/scroll/scrollbar.h"
#include "support/test_theme.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_class;
using framework::testing::by_test_id;
using framework::testing::Harness;
using namespace std::chrono_literals;

// A 400 × 300 view over rows of 50 px.
Element column_of_rows(int rows, std::vector<ElementRef>* refs = nullptr) {
    Element column = box(style().shrink(0));
    for (int i = 0; i < rows; ++i) {
        Element row = box(style().height(50).shrink(0)).test_id("row" + std::to_string(i));
        if (refs) {
            refs->emplace_back();
            row.ref(refs->back());
        }
        column.child(row);
    }
    return column;
}

TEST(ScrollView, the_wheel_moves_it_within_its_range_and_the_position_is_reactive) {
    Harness h({.width = 400, .height = 300});
    Element view;
    std::vector<float> seen;
    h.mount([&] {
        view = vertical_scroll(style().size(400, 300)).test_id("view").child(column_of_rows(20));
        reactive::create_effect([&] { seen.push_back(scroll_position(view)); });
        return view;
    });
    EXPECT_EQ(max_scroll_position(view), 1000 - 300);
    h.wheel(QPointF(100, 100), {.dy = 3});
    EXPECT_EQ(scroll_position(view), 120);
    h.wheel(QPointF(100, 100), {.dy = 100});
    EXPECT_EQ(scroll_position(view), 700);
    h.wheel(QPointF(100, 100), {.dy = -14, .mode = WheelEvent::Mode::Pixels});
    EXPECT_EQ(scroll_position(view), 686);
    // (Readers also wake when the first layout tells the range; the value then stays.)
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<float>{0, 120, 700, 686}));
    // Painting the new position needed no layout.
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.rect(h.find(by_test_id("row14"))).top(), 14 * 50 - 686);
    set_scroll_position(view, 5000);
    EXPECT_EQ(scroll_position(view), 700);
    set_scroll_position(view, -5);
    EXPECT_EQ(scroll_position(view), 0);
}

TEST(ScrollView, the_bar_uses_the_program_look_and_hides_after_the_last_scroll) {
    Harness h({.width = 400, .height = 300});
    test_support::install_test_theme();
    ScrollbarLook look;
    look.min_thumb_px = 32;
    set_scrollbar_look(look);
    Element view;
    h.mount([&] { return view = vertical_scroll(style().size(400, 300)).child(column_of_rows(200)); });
    const Element track = h.find(by_class("scrollbar-track"));
    const Element thumb = h.find(by_class("scrollbar-thumb"));
    EXPECT_EQ(h.rect(track), QRectF(390, 0, 10, 300));
    // 296 px of track for 300 of 10,000 px would be 8.9 px: the minimum wins.
    EXPECT_EQ(h.rect(thumb).height(), 32);
    EXPECT_EQ(h.style_of(track).opacity, 0);
    h.wheel(QPointF(100, 100), {.dy = 3});
    EXPECT_EQ(h.style_of(track).opacity, 1);
    h.advance(1999ms);
    EXPECT_EQ(h.style_of(track).opacity, 1);
    h.advance(1ms);
    EXPECT_EQ(h.style_of(track).opacity, 0);
    set_scrollbar_look({});
}

TEST(ScrollView, dragging_the_thumb_and_pressing_the_track_move_the_view) {
    Harness h({.width = 400, .height = 300});
    Element view;
    h.mount([&] { return view = vertical_scroll(style().size(400, 300)).child(column_of_rows(20)); });
    const Element thumb = h.find(by_class("scrollbar-thumb"));
    // Track 296 px, thumb 296 × 300 / 1000 = 88.8 px: 207.2 px of travel for 700 px of content.
    EXPECT_NEAR(h.rect(thumb).height(), 88.8, 0.01);
    const QPointF grip = h.rect(thumb).center();
    h.drag(grip, grip + QPointF(0, 103.6));
    EXPECT_NEAR(scroll_position(view), 350, 0.01);
    EXPECT_NEAR(h.rect(thumb).top(), 2 + 103.6, 0.01);
    // A press on the track brings the thumb's centre under the pointer.
    h.advance(500ms);
    h.press(QPointF(395, 290));
    EXPECT_EQ(scroll_position(view), 700);
}

TEST(ScrollView, an_animated_move_eases_jumps_under_reduced_motion_and_stops_for_the_wheel) {
    Harness h({.width = 400, .height = 300});
    h.animations();
    Element view;
    h.mount([&] { return view = vertical_scroll(style().size(400, 300)).child(column_of_rows(20)); });
    set_scroll_position(view, 600, ScrollMotion::Animated);
    h.advance(100ms);
    const float partway = scroll_position(view);
    EXPECT_GT(partway, 0);
    EXPECT_LT(partway, 600);
    h.advance(300ms);
    EXPECT_EQ(scroll_position(view), 600);
    set_scroll_position(view, 0, ScrollMotion::Animated);
    h.advance(50ms);
    h.wheel(QPointF(100, 100), {.dy = 1});
    const float after_wheel = scroll_position(view);
    h.advance(400ms);
    EXPECT_EQ(scroll_position(view), after_wheel);
    h.set_reduced_motion(true);
    set_scroll_position(view, 100, ScrollMotion::Animated);
    EXPECT_EQ(scroll_position(view), 100);
}

TEST(ScrollView, scroll_into_view_aligns_a_referenced_child) {
    Harness h({.width = 400, .height = 300});
    std::vector<ElementRef> refs;
    Element view;
    h.mount([&] { return view = vertical_scroll(style().size(400, 300)).child(column_of_rows(20, &refs)); });
    struct Case {
        int row;
        ScrollAlign align;
        float expected;
    };
    const Case cases[] = {
        {10, ScrollAlign::Start, 500},   {10, ScrollAlign::Center, 375}, {10, ScrollAlign::End, 250},
        {12, ScrollAlign::Nearest, 350}, {9, ScrollAlign::Nearest, 350}, {2, ScrollAlign::Nearest, 100},
        {19, ScrollAlign::Start, 700},
    };
    for (const Case& c : cases) {
        scroll_into_view(refs[std::size_t(c.row)], c.align, ScrollMotion::Jump);
        h.settle();
        EXPECT_EQ(scroll_position(view), c.expected) << c.row;
    }
}

// A row of cards in a page: the wheel scrolls the page over it, shift+wheel and a sideways wheel (a
// touchpad's, a tilted wheel) the row.
TEST(ScrollView, a_vertical_wheel_over_a_horizontal_view_scrolls_the_page_and_shift_scrolls_the_row) {
    Harness h({.width = 400, .height = 300});
    Element page;
    Element row;
    h.mount([&] {
        row = horizontal_scroll(style().size(400, 200).shrink(0));
        for (int i = 0; i < 10; ++i)
            row.child(box(style().size(150, 150).shrink(0)));
        return page = vertical_scroll(style().size(400, 300)).child(row).child(box(style().size(400, 600).shrink(0)));
    });
    EXPECT_EQ(max_scroll_position(row), 1100);
    h.wheel(QPointF(100, 100), {.dy = 3});
    EXPECT_EQ(scroll_position(row), 0);
    EXPECT_EQ(scroll_position(page), 120);
    h.wheel(QPointF(100, 20), {.dy = 3, .modifiers = {.shift = true}});
    EXPECT_EQ(scroll_position(row), 120);
    EXPECT_EQ(scroll_position(page), 120);
    h.wheel(QPointF(100, 20), {.dx = 3});
    EXPECT_EQ(scroll_position(row), 240);
    // At the page's end the turn is still the page's: the row stays.
    set_scroll_position(page, max_scroll_position(page));
    h.wheel(QPointF(100, 250), {.dy = 3});
    EXPECT_EQ(scroll_position(row), 240);
}

// A row of tabs in a header that does not scroll: with no page to take it, a vertical turn moves the row.
TEST(ScrollView, a_vertical_wheel_moves_a_horizontal_view_that_no_vertical_view_holds) {
    Harness h({.width = 400, .height = 300});
    Element row;
    h.mount([&] {
        row = horizontal_scroll(style().size(400, 200).shrink(0));
        for (int i = 0; i < 10; ++i)
            row.child(box(style().size(150, 150).shrink(0)));
        return box().child(row);
    });
    h.wheel(QPointF(100, 100), {.dy = 3});
    EXPECT_EQ(scroll_position(row), 120);
}

}  // namespace
