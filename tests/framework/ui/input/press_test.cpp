// Presses: the innermost element that handles a press takes it and the elements around it get nothing;
// click counts and modifiers; hit testing through pointer-events and z order; context menus.

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/pointer_router.h"
#include "framework/ui/input/window_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

struct Counts {
    int row = 0;
    int play = 0;
    int handle_downs = 0;
};

// A list row as the track list builds it: the row presses, the play overlay presses, the drag handle
// takes raw pointer events.
Element row_with_controls(Counts& counts) {
    return box(style().row().items_center().gap(12).size(400, 56).padding_x(12))
        .test_id("row")
        .apply(on_press([&counts](const PressEvent&) { ++counts.row; }))
        .child(
            box(style().size(38, 38)).test_id("play").apply(on_press([&counts](const PressEvent&) { ++counts.play; })))
        .child(text("Title").style(style().grow(1)).test_id("title"))
        .child(box(style().size(28, 28)).test_id("handle").on<PointerEvent>([&counts](const PointerEvent& e) {
            if (e.phase == PointerEvent::Phase::Down)
                ++counts.handle_downs;
        }));
}

struct RoutingCase {
    const char* name;
    const char* target;
    Counts expected;
};

constexpr RoutingCase ROUTING_CASES[] = {
    {"a_press_on_the_text_reaches_the_row", "title", {1, 0, 0}},
    {"a_press_on_the_play_overlay_runs_only_the_play_handler", "play", {0, 1, 0}},
    {"a_press_on_the_drag_handle_does_not_run_the_rows_press", "handle", {0, 0, 1}},
};

class PressRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(PressRouting, stops_at_the_innermost_handler) {
    Harness h({.width = 500, .height = 200});
    Counts counts;
    h.mount([&] { return box().child(row_with_controls(counts)); });
    h.press(h.find(by_test_id(GetParam().target)));
    EXPECT_EQ(counts.row, GetParam().expected.row);
    EXPECT_EQ(counts.play, GetParam().expected.play);
    EXPECT_EQ(counts.handle_downs, GetParam().expected.handle_downs);
}

INSTANTIATE_TEST_SUITE_P(Input, PressRouting, ::testing::ValuesIn(ROUTING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Press, carries_click_counts_modifiers_and_positions) {
    Harness h({.width = 300, .height = 200});
    std::vector<PressEvent> presses;
    h.mount([&] {
        return box(style().padding(20))
            .child(box(style().size(100, 50)).test_id("b").apply(on_press([&](const PressEvent& e) {
                presses.push_back(e);
            })));
    });
    h.press(QPointF(30, 40), {.click_count = 2, .modifiers = {.ctrl = true, .shift = true}});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].click_count, 1);
    EXPECT_EQ(presses[1].click_count, 2);
    EXPECT_TRUE(presses[1].modifiers.ctrl && presses[1].modifiers.shift && !presses[1].modifiers.meta);
    EXPECT_EQ(presses[1].x, 10);
    EXPECT_EQ(presses[1].y, 20);
    EXPECT_EQ(presses[1].window_x, 30);
    EXPECT_EQ(presses[1].kind, 0);

    // Presses further apart in time are single presses again.
    h.advance(std::chrono::milliseconds(500));
    h.press(QPointF(30, 40));
    EXPECT_EQ(presses.back().click_count, 1);
}

// Presses the window system timed are counted by its times, not by when the program took them: a double
// press stays one while the program was busy between the two, and presses the user made apart stay apart
// however close together the program took them.
TEST(Press, presses_timed_by_the_window_system_are_counted_by_those_times) {
    Harness h({.width = 300, .height = 200});
    std::vector<int> counts;
    h.mount([&] {
        return box().child(
            box(style().size(100, 50)).apply(on_press([&](const PressEvent& e) { counts.push_back(e.click_count); })));
    });
    PointerRouter& pointer = h.input().pointer();
    auto press_at = [&](std::uint64_t event_ms) {
        pointer.down(QPointF(30, 20), PointerButton::Primary, {}, event_ms);
        pointer.up(QPointF(30, 20), PointerButton::Primary, {});
        h.settle();
    };
    struct Step {
        std::uint64_t event_ms;
        std::chrono::milliseconds busy;  // the program's own clock moves this far before the press
        int count;
    };
    const Step steps[] = {
        {10'000, std::chrono::milliseconds(0), 1},
        {10'060, std::chrono::milliseconds(900), 2},  // taken late, made 60 ms after the first
        {10'100, std::chrono::milliseconds(0), 3},
        {11'000, std::chrono::milliseconds(0), 1},  // made 900 ms later, taken at once
        {5'000, std::chrono::milliseconds(0), 1},   // the window system's clock went back (it wraps)
    };
    for (const Step& step : steps) {
        h.advance(step.busy);
        press_at(step.event_ms);
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back(), step.count) << step.event_ms;
    }
    // A press of the program's own (no window system time) never continues one the window system timed.
    h.press(QPointF(30, 20));
    EXPECT_EQ(counts.back(), 1);
}

TEST(Press, a_release_outside_the_element_is_no_press) {
    Harness h({.width = 300, .height = 200});
    int presses = 0;
    h.mount(
        [&] { return box().child(box(style().size(100, 50)).apply(on_press([&](const PressEvent&) { ++presses; }))); });
    h.pointer_down(QPointF(10, 10));
    h.pointer_move(QPointF(200, 150));
    h.pointer_up(QPointF(200, 150));
    EXPECT_EQ(presses, 0);
}

TEST(Press, hit_testing_honours_pointer_events_and_z_order) {
    Harness h({.width = 300, .height = 200});
    std::vector<std::string> pressed;
    auto pressable = [&](const char* name, Style s) {
        return box(s).test_id(name).apply(on_press([&pressed, name](const PressEvent&) { pressed.push_back(name); }));
    };
    h.mount([&] {
        return box(style().size(300, 200))
            .child(pressable("under", style().absolute().inset(0)))
            // A transparent overlay that takes nothing: presses reach what is beneath.
            .child(
                pressable("none", style().absolute().left(0).top(0).size(100, 100).pointer_events(PointerEvents::None)))
            // box-none: the box takes nothing, its child does.
            .child(box(style().absolute().left(100).top(0).size(100, 100).pointer_events(PointerEvents::BoxNone))
                       .apply(on_press([&](const PressEvent&) { pressed.push_back("box-none"); }))
                       .child(pressable("box-none-child", style().size(40, 40))))
            // box-only: the box takes presses, its children do not.
            .child(pressable("box-only",
                             style().absolute().left(200).top(0).size(100, 100).pointer_events(PointerEvents::BoxOnly))
                       .child(pressable("box-only-child", style().size(40, 40))))
            // Two overlapping boxes: the higher z-index wins although it comes first.
            .child(pressable("high", style().absolute().left(0).top(120).size(80, 60).z_index(5)))
            .child(pressable("low", style().absolute().left(40).top(120).size(80, 60)));
    });
    const std::pair<QPointF, const char*> cases[] = {
        {{50, 50}, "under"},     {{120, 20}, "box-none-child"}, {{170, 80}, "under"},
        {{210, 10}, "box-only"}, {{60, 150}, "high"},           {{100, 150}, "low"},
    };
    for (const auto& [point, expected] : cases) {
        pressed.clear();
        h.advance(std::chrono::milliseconds(500));
        h.press(point);
        ASSERT_EQ(pressed.size(), 1u) << expected;
        EXPECT_EQ(pressed.front(), expected);
    }
}

TEST(Press, pressed_state_lasts_from_down_to_up_on_the_path) {
    Harness h({.width = 300, .height = 200});
    h.mount([&] {
        return box().test_id("outer").child(
            box(style().size(100, 50)).test_id("b").apply(on_press([](const PressEvent&) {})));
    });
    const Element b = h.find(by_test_id("b"));
    const Element outer = h.find(by_test_id("outer"));
    h.pointer_down(QPointF(10, 10));
    EXPECT_TRUE(has_state(b.states(), State::Pressed));
    EXPECT_TRUE(has_state(outer.states(), State::Pressed));
    h.pointer_up(QPointF(10, 10));
    EXPECT_FALSE(has_state(b.states(), State::Pressed));
    EXPECT_FALSE(has_state(outer.states(), State::Pressed));
}

TEST(Press, a_secondary_press_asks_the_nearest_element_for_a_context_menu) {
    Harness h({.width = 300, .height = 200});
    std::vector<ContextMenuEvent> menus;
    int presses = 0;
    h.mount([&] {
        return box(style().padding(10))
            .on<ContextMenuEvent>([&](const ContextMenuEvent& e) { menus.push_back(e); })
            .child(box(style().size(100, 50)).apply(on_press([&](const PressEvent&) { ++presses; })));
    });
    h.secondary_press(QPointF(20, 30));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].x, 20);
    EXPECT_EQ(menus[0].window_y, 30);
    EXPECT_EQ(presses, 0);
}

}  // namespace
