// Pointer sequences: capture keeps the events on the element the press started on, a cancel ends a
// sequence whose capturing element goes away, pans and drags replace presses, and animated values bound
// to a pan follow the pointer within their bounds with no layout and no program code per move.

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using Phase = PointerEvent::Phase;

// The knob covers only 50 by 50 in the window's corner. The press starts on it and both later
// events fall far outside, so they can arrive only through the capture.
TEST(Pointer, a_captured_sequence_reaches_its_element_wherever_the_pointer_goes) {
    Harness h({.width = 400, .height = 300});
    std::vector<PointerEvent> events;
    h.mount([&] {
        return box(style().size(400, 300))
            .child(box(style().size(50, 50)).test_id("knob").on<PointerEvent>([&](const PointerEvent& e) {
                events.push_back(e);
            }));
    });
    h.pointer_down(QPointF(10, 10));
    h.pointer_move(QPointF(300, 200));
    h.pointer_up(QPointF(310, 210));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, Phase::Down);
    EXPECT_EQ(events[1].phase, Phase::Move);
    EXPECT_EQ(events[1].x, 300);  // local to the knob, outside it
    // Travel is measured from the press point: 300 - 10 = 290 across and 200 - 10 = 190 down,
    // about 346.7 in a straight line.
    EXPECT_NEAR(events[1].travelled, std::hypot(290.0, 190.0), 0.01);
    // The test advances no clock itself; the harness puts 16 ms between the press and the move.
    EXPECT_NEAR(events[1].time_ms - events[0].time_ms, 16.0, 0.001);
    EXPECT_EQ(events[2].phase, Phase::Up);
    // The release ends the capture, so the next sequence is free to pick its own element.
    EXPECT_FALSE(h.input().pointer().capture().is_valid());
}

// The inner box handles pointer events but turns the press down, so the outer box's press handler
// has to get it as if the inner one had none.
TEST(Pointer, an_ignored_down_captures_nothing_and_the_press_goes_on_outwards) {
    Harness h({.width = 400, .height = 300});
    int moves = 0;
    int outer_presses = 0;
    h.mount([&] {
        return box(style().size(400, 300))
            .apply(on_press([&](const PressEvent&) { ++outer_presses; }))
            .child(box(style().size(50, 50)).on<PointerEvent>([&](const PointerEvent& e) {
                // Ignoring the down is what declines the capture. The other branch counts every
                // later phase, so a zero in moves also rules out an Up or a Cancel reaching this
                // element.
                if (e.phase == Phase::Down)
                    e.ignore();
                else
                    ++moves;
            }));
    });
    // Two pixels of movement stay within the slop, so the outer element still sees a press and not
    // a pan.
    h.drag(QPointF(10, 10), QPointF(12, 10), 2);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(outer_presses, 1);
}

TEST(Pointer, a_lost_pointer_cancels_the_sequence) {
    Harness h({.width = 400, .height = 300});
    std::vector<Phase> phases;
    int presses = 0;
    h.mount([&] {
        return box().child(box(style().size(50, 50))
                               .apply(on_press([&](const PressEvent&) { ++presses; }))
                               .on<PointerEvent>([&](const PointerEvent& e) { phases.push_back(e.phase); }));
    });
    h.pointer_down(QPointF(10, 10));
    h.pointer_cancel();
    // The sequence is already over, so this release must add neither an Up phase nor a press,
    // although it falls on the element that was pressed.
    h.pointer_up(QPointF(10, 10));
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Down, Phase::Cancel}));
    EXPECT_EQ(presses, 0);
}

TEST(Pointer, an_element_disposed_while_it_holds_the_capture_receives_cancel) {
    Harness h({.width = 400, .height = 300});
    auto shown = reactive::create_signal(true);
    std::vector<Phase> phases;
    bool dragging = false;
    h.mount([&] {
        return box().child(show_when([=] { return shown.get(); },
                                     [&] {
                                         return box(style().size(50, 50)).on<PointerEvent>([&](const PointerEvent& e) {
                                             phases.push_back(e.phase);
                                             // Any phase other than Down and Move clears the flag.
                                             // Without the Cancel at disposal the flag would stay
                                             // true, as the release no longer reaches this
                                             // handler.
                                             dragging = e.phase == Phase::Down || e.phase == Phase::Move;
                                         });
                                     }));
    });
    h.pointer_down(QPointF(10, 10));
    h.pointer_move(QPointF(20, 30));
    shown.set(false);
    // The removal takes place here, with the button still down. The handler has to get its Cancel
    // as part of it, while the state it captured can still be put right.
    h.settle();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Down, Phase::Move, Phase::Cancel}));
    EXPECT_FALSE(dragging);
    EXPECT_FALSE(h.input().pointer().capture().is_valid());
    // The rest of the physical gesture has no element to go to. The count stays at 3, so nothing
    // follows the Cancel.
    h.pointer_move(QPointF(40, 40));
    h.pointer_up(QPointF(40, 40));
    EXPECT_EQ(phases.size(), 3u);
}

// One element takes both presses and pans, and the distance moved decides which of the two a
// sequence becomes. The first drag covers 2 pixels, the second 60.
TEST(Pan, a_press_that_becomes_a_pan_is_not_a_press) {
    Harness h({.width = 400, .height = 300});
    std::vector<PanEvent> pans;
    int presses = 0;
    h.mount([&] {
        return box().child(box(style().size(200, 40))
                               .apply(on_press([&](const PressEvent&) { ++presses; }))
                               .apply(on_pan({.start = [&](const PanEvent& e) { pans.push_back(e); },
                                              .end = [&](const PanEvent& e) { pans.push_back(e); }})));
    });
    // Within the slop it stays a press.
    h.drag(QPointF(100, 20), QPointF(102, 20), 2);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(pans.empty());
    // The pause sets the second drag apart from the first press, so the two are not taken for a
    // double press.
    h.advance(std::chrono::milliseconds(500));
    h.drag(QPointF(100, 20), QPointF(160, 25), 6);
    // The second drag also ends on the element, so the release point alone would allow a press. It
    // is the pan that rules it out.
    EXPECT_EQ(presses, 1);
    ASSERT_EQ(pans.size(), 2u);
    EXPECT_EQ(pans[0].phase, PanEvent::Phase::Start);
    EXPECT_EQ(pans[1].phase, PanEvent::Phase::End);
    EXPECT_TRUE(pans[1].has_position);
    EXPECT_EQ(pans[1].x, 160);
    // The translation counts from the press point, not from where the slop was passed: 160 - 100 =
    // 60 across and 25 - 20 = 5 down.
    EXPECT_EQ(pans[1].translation_x, 60);
    EXPECT_EQ(pans[1].translation_y, 5);
}

// The slider's value is driven by bind_pan and its thumb by an animated translation, so a move
// changes what is drawn without a layout or a restyle. The move handler is there only to count its
// own calls.
TEST(Pan, a_bound_value_follows_the_pointer_within_its_bounds_without_layout_or_program_code) {
    Harness h({.width = 400, .height = 300});
    h.animations();
    animation::AnimatedValue fill;
    std::vector<PanEvent> ends;
    int moves_seen_by_program = 0;
    h.mount([&] {
        // The value is created during the mount but held by the test, which reads it between
        // moves.
        fill = animation::create_animated_value(50);
        return box(style().padding(20))
            .child(box(style().size(200, 20))
                       .test_id("slider")
                       .apply(on_pan({.move = [&](const PanEvent&) { ++moves_seen_by_program; },
                                      .end = [&](const PanEvent& e) { ends.push_back(e); }}))
                       .apply(bind_pan(PanAxis::Horizontal, fill, 0, 200))
                       .child(box(style().size(12, 12)).test_id("thumb").animated(AnimatedProperty::TranslateX, fill)));
    });
    const Element thumb = h.find(by_test_id("thumb"));
    // Taken after the mount and compared after the release, so it covers the whole sequence and
    // not just one frame.
    const auto restyles = h.counters().restyles;
    h.pointer_down(QPointF(120, 30));
    h.pointer_move(QPointF(150, 30));
    // The value moves by the pointer's distance from the press: 50 + (150 - 120) = 80. It does not
    // jump to the pointer's position on the track.
    EXPECT_EQ(fill.current(), 80);
    EXPECT_FALSE(h.window().last_frame().laid_out);
    // The slider starts at the parent's padding of 20 and the thumb is shifted by the value, so
    // the reported rectangle includes the animated translation.
    EXPECT_EQ(h.rect(thumb).left(), 20 + 80);
    // Unbounded this would give 50 + (390 - 120) = 320, beyond the upper bound of 200.
    h.pointer_move(QPointF(390, 30));
    EXPECT_EQ(fill.current(), 200);  // clamped to the maximum
    EXPECT_FALSE(h.window().last_frame().laid_out);
    // The pointer is now far outside the element, and 50 + (-300 - 120) = -370 is held at 0.
    h.pointer_move(QPointF(-300, 30));
    EXPECT_EQ(fill.current(), 0);  // and to the minimum
    h.pointer_up(QPointF(-300, 30));
    EXPECT_EQ(h.counters().restyles, restyles);
    EXPECT_EQ(moves_seen_by_program, 3);  // the handler's own moves, not the value's
    ASSERT_EQ(ends.size(), 1u);
    ASSERT_TRUE(ends[0].offset_x.has_value());
    // The end event carries the bounded value, not the raw distance. Only the horizontal axis is
    // bound, so offset_y stays empty.
    EXPECT_EQ(*ends[0].offset_x, 0);
    EXPECT_FALSE(ends[0].offset_y.has_value());
}

// A final value equal to the starting one must still come with the end event. Each row gets back
// to its start in another way: by returning to the press point or by being held at a bound.
TEST(Pan, a_bound_value_that_ends_where_it_started_is_still_reported) {
    // Pressed at x 120, from a value of 50, of 200 (its maximum) or of 0 (its minimum).
    const struct {
        float start;
        std::vector<float> path;
    } cases[] = {
        {50, {120, 120}},      // out and back to the press point
        {50, {90, 150, 120}},  // away, then back
        {200, {250, 400}},     // past the end it already sat at
        {0, {100, 60, -200}},  // and past the other
    };
    for (const auto& row : cases) {
        Harness h({.width = 400, .height = 300});
        h.animations();
        animation::AnimatedValue fill;
        std::vector<PanEvent> ends;
        h.mount([&] {
            fill = animation::create_animated_value(row.start);
            return box(style().padding(20))
                .child(box(style().size(200, 20))
                           .apply(on_pan({.end = [&](const PanEvent& e) { ends.push_back(e); }}))
                           .apply(bind_pan(PanAxis::Horizontal, fill, 0, 200)));
        });
        h.pointer_down(QPointF(120, 30));
        // The value changes here where it can: 50 becomes 70 and 0 becomes 20, while 200 is
        // already at its maximum and stays.
        h.pointer_move(QPointF(140, 30));  // past the slop: a pan
        // For the second row the value runs 20, 80, 50. In the last row x 100 gives 0 - 20, which
        // is held at 0, and the later points stay there.
        for (const float x : row.path)
            h.pointer_move(QPointF(x, 30));
        // The release repeats the last point of the path, so it adds no distance of its own.
        h.pointer_up(QPointF(row.path.back(), 30));
        ASSERT_EQ(ends.size(), 1u) << row.start;
        // Presence is checked apart from the value: an offset sent only when it differs from the
        // start would be empty here, and reading it would be invalid.
        ASSERT_TRUE(ends[0].offset_x.has_value()) << row.start << " to " << row.path.back();
        EXPECT_EQ(*ends[0].offset_x, row.start) << row.start << " to " << row.path.back();
        EXPECT_FALSE(ends[0].offset_y.has_value());
    }
}

TEST(Drag, a_cancelled_drag_reports_cancel_not_end) {
    Harness h({.width = 400, .height = 300});
    std::vector<std::string> calls;
    h.mount([&] {
        return box().child(box(style().size(100, 100))
                               .apply(on_drag({.start = [&](const PanEvent&) { calls.push_back("start"); },
                                               .end = [&](const PanEvent&) { calls.push_back("end"); },
                                               .cancel =
                                                   [&](const PanEvent& e) {
                                                       // The label records whether the event has a
                                                       // position. The expected plain "cancel" shows that a
                                                       // cancel comes without one, so a handler must not
                                                       // use its coordinates as a drop point.
                                                       calls.push_back(e.has_position ? "cancel+pos" : "cancel");
                                                   }})));
    });
    h.pointer_down(QPointF(10, 10));
    h.pointer_move(QPointF(40, 40));
    h.pointer_cancel();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "cancel"}));
    // A second drag on the same element must report start and end as usual, so the cancelled one
    // leaves no state behind.
    calls.clear();
    h.drag(QPointF(10, 10), QPointF(50, 10));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "end"}));
}

// A drag area has to tell a drag, which the window system takes over, from a press, which the
// program still wants. Children with their own press handler or marked NoDrag do not start a
// window move.
TEST(WindowDrag, press_and_drag_on_a_drag_area_moves_the_window_and_a_double_press_still_reaches_it) {
    Harness h({.width = 400, .height = 300});
    std::vector<int> strip_presses;
    int button_presses = 0;
    h.mount([&] {
        return box(style().size(400, 300))
            .child(
                box(style().row().height(52).width(400))
                    .test_id("strip")
                    .apply(window_drag_region())
                    .apply(on_press([&](const PressEvent& e) { strip_presses.push_back(e.click_count); }))
                    .child(box(style().size(40, 40)).test_id("button").apply(on_press([&](const PressEvent&) {
                        ++button_presses;
                    })))
                    .child(box(style().size(40, 40)).test_id("opted-out").apply(window_drag_region(DragRegion::NoDrag)))
                    .child(box(style().size(40, 40)).test_id("plain")));
    });
    EXPECT_EQ(drag_region_of(h.find(by_test_id("strip")).id()), DragRegion::Drag);
    auto& pointer = h.input().pointer();
    struct Case {
        const char* from;
        std::uint64_t moves;
    };
    // The plain child has no handler and no region of its own, so a drag on it counts as one on
    // the strip.
    for (const Case c : {Case{"plain", 1}, Case{"button", 0}, Case{"opted-out", 0}}) {
        // The counter runs on over the whole test, so each row compares the difference.
        const auto before = pointer.system_moves_started();
        const QPointF at = h.rect(h.find(by_test_id(c.from))).center();
        // From the centre of a 40 wide child, 30 to the right ends 10 past its edge. That is far
        // enough to be a drag and, for the button, to be no press.
        h.drag(at, at + QPointF(30, 20));
        EXPECT_EQ(pointer.system_moves_started() - before, c.moves) << c.from;
        h.advance(std::chrono::milliseconds(500));
    }
    // Over the opted-out child the drag stayed a press of the strip; over the button it was released
    // outside the button.
    EXPECT_EQ(strip_presses, (std::vector<int>{1}));
    EXPECT_EQ(button_presses, 0);
    strip_presses.clear();
    // This point lies to the right of the three children, on the bare strip. Both presses must
    // arrive, with counts 1 and 2, so pressing without moving does not hand the pointer to the
    // window system.
    h.press(QPointF(300, 20), {.click_count = 2});
    EXPECT_EQ(strip_presses, (std::vector<int>{1, 2}));
}

}  // namespace
