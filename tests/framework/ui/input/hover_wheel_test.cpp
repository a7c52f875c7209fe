// Hover (enter, move and leave, hover and group-hover state, the cursor) and the wheel (lines or pixels, the
// fine flag, listeners before scroll views, an inner view handing over at its end).

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(Hover, enter_and_leave_set_hover_and_group_hover_and_never_focus) {
    Harness h({.width = 400, .height = 300});
    std::vector<std::string> events;
    h.mount([&] {
        return box(style().size(400, 300))
            .child(
                box(style().row().size(300, 56).cursor(Cursor::Pointer))
                    .test_id("row")
                    .group()
                    .focusable(true)
                    .on<HoverEvent>([&](const HoverEvent& e) {
                        // The moved flag is tested first, then entered; an event with neither is
                        // recorded as a leave. The x is cut to a whole number so that the expected
                        // text is exact.
                        events.push_back(e.moved     ? "move row " + std::to_string(int(e.x))
                                         : e.entered ? "enter row"
                                                     : "leave row");
                    })
                    .child(
                        box(style().size(28, 28).opacity(0.35f).group_hover(style().opacity(0.9f))).test_id("handle")));
    });
    const Element row = h.find(by_test_id("row"));
    const Element handle = h.find(by_test_id("handle"));
    EXPECT_FLOAT_EQ(h.style_of(handle).opacity, 0.35f);
    // This point is on the row but far right of the 28 px handle. The handle's opacity therefore
    // changes through the row's group, while the handle itself has no hover state.
    h.hover(QPointF(200, 30));
    EXPECT_TRUE(has_state(row.states(), State::Hover));
    EXPECT_FALSE(has_state(handle.states(), State::Hover));
    EXPECT_FLOAT_EQ(h.style_of(handle).opacity, 0.9f);
    EXPECT_FALSE(has_state(row.states(), State::FocusVisible));
    EXPECT_EQ(h.window().cursor().shape(), Qt::PointingHandCursor);
    h.hover(QPointF(210, 30));
    // The row is 56 px high, so y = 200 is below it and the pointer leaves while still inside the
    // window.
    h.hover(QPointF(200, 200));
    EXPECT_FALSE(has_state(row.states(), State::Hover));
    EXPECT_FLOAT_EQ(h.style_of(handle).opacity, 0.35f);
    // Now the pointer is over the handle, and the row still gets its enter, since the handle is
    // its child. Leaving the window must then end the hover without another pointer position.
    h.hover(QPointF(10, 10));
    h.leave_window();
    // The first hover adds only "enter row"; a move is recorded just for the second position
    // inside the row, x = 210.
    EXPECT_EQ(events, (std::vector<std::string>{"enter row", "move row 210", "leave row", "enter row", "leave row"}));
}

TEST(Wheel, a_listener_gets_lines_or_pixels_with_the_fine_flag) {
    Harness h({.width = 400, .height = 300});
    std::vector<WheelEvent> wheels;
    h.mount(
        [&] { return box(style().size(400, 300)).on<WheelEvent>([&](const WheelEvent& e) { wheels.push_back(e); }); });
    // No mode is given here, and the checks below expect lines; the second event asks for pixels
    // and is the one marked fine.
    h.wheel(QPointF(100, 100), {.dy = 3});
    h.wheel(QPointF(100, 100), {.dx = -14, .dy = 7, .mode = WheelEvent::Mode::Pixels});
    // Stops the test before the indexing below if an event was lost.
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0].mode, WheelEvent::Mode::Lines);
    EXPECT_EQ(wheels[0].dy, 3);
    EXPECT_FALSE(wheels[0].fine);
    EXPECT_EQ(wheels[1].mode, WheelEvent::Mode::Pixels);
    EXPECT_EQ(wheels[1].dx, -14);
    EXPECT_EQ(wheels[1].dy, 7);
    EXPECT_TRUE(wheels[1].fine);
    EXPECT_EQ(wheels[1].x, 100);
}

TEST(Wheel, an_inner_scroll_view_hands_over_to_the_outer_one_at_its_end) {
    Harness h({.width = 400, .height = 300});
    // The content must be taller than its view for either view to scroll, and shrink(0) keeps the
    // heights from being squeezed to fit. The inner view can move 400 - 200 = 200 px, the outer
    // one 200 + 600 - 300 = 500 px.
    h.mount([&] {
        return scroll_view(style().size(400, 300))
            .test_id("outer")
            .child(scroll_view(style().size(400, 200).shrink(0))
                       .test_id("inner")
                       .child(box(style().height(400).shrink(0))))
            .child(box(style().height(600).shrink(0)));
    });
    const Element outer = h.find(by_test_id("outer"));
    const Element inner = h.find(by_test_id("inner"));
    h.wheel(QPointF(100, 100), {.dy = 3});  // one notch: 120 px
    EXPECT_EQ(scroll_offset(inner.id()).y(), 120);
    EXPECT_EQ(scroll_offset(outer.id()).y(), 0);
    // Six lines ask for 240 px but only 80 are left, so the inner view stops at 200.
    h.wheel(QPointF(100, 100), {.dy = 6});
    EXPECT_EQ(scroll_offset(inner.id()).y(), 200);  // the inner view's end
    h.wheel(QPointF(100, 100), {.dy = 3});
    // Exactly one notch: had the 160 px left over from the previous event been passed on, the
    // outer view would be at 280.
    EXPECT_EQ(scroll_offset(outer.id()).y(), 120);
}

}  // namespace
