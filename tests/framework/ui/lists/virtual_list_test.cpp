// The virtual list: only the rows in view (plus the overscan) exist, counted while 100,000 rows scroll
// past in 60 steps; a keyed row keeps its element across a reorder; equal keys are tolerated; the list
// grows into a flex column and keeps its rows when a bar appears above it; a drag that starts on a row
// ends with a cancel when the row scrolls out of view, never stuck; a lifted row paints and takes hits
// above its neighbours.

#include "framework/ui/lists/virtual_list.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/window_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// Mounts lists in a Harness window, then scrolls, reorders, shortens or drags them and checks
// which rows are left and where. The row closures are the probes: counted_row() counts a build and
// registers a cleanup that counts the row out again, while DragState records how a drag ended.
// After setting a signal or the scroll position a test calls h.settle() before it reads rows,
// rectangles or counters. ROW is the pitch from one position to the next, with a row's margins
// inside it.
constexpr float ROW = 56;

// built only grows, while alive falls again when a row is disposed. An unchanged built across a
// change therefore means that the old rows were reused.
struct RowCounter {
    int built = 0;
    int alive = 0;
};

// A row that counts itself and shows its position.
Element counted_row(const VirtualRow& slot, RowCounter& counter) {
    ++counter.built;
    ++counter.alive;
    reactive::on_cleanup([&counter] { --counter.alive; });
    // The text closure outlives this call, so it captures its own copy of the position and not the
    // slot. Reading it with get() inside the closure lets the label follow the row when it moves.
    const auto position = slot.position;
    // 54 px of height and 1 px of margin above and below add up to ROW. The visible top is thus 1
    // px below the start of the slot, which is the + 1 in the expected tops.
    return box(style().height(54).margin_y(1)).class_name("row").child(text([position] {
        return "row " + std::to_string(position.get());
    }));
}

// An upper bound for a view at any scroll position. The view can cut a row at both edges, hence
// one more than the rounded-up quotient, and the overscan adds rows on both sides. For 800 px, 800
// / 56 is 14.3, so 15 + 1 = 16 rows plus twice the overscan.
std::size_t most_rows_alive(float viewport) {
    return std::size_t(std::ceil(viewport / ROW)) + 1 + 2 * VIRTUAL_LIST_OVERSCAN;
}

TEST(VirtualList, scrolling_100000_rows_keeps_only_the_rows_in_view_alive) {
    Harness h({.width = 1200, .height = 800});
    RowCounter counter;
    Element list;
    h.mount([&] {
        list = virtual_list({.count = [] { return std::size_t(100'000); },
                             .row_height = ROW,
                             .insets = {4, 4, 4, 4},
                             .row = [&](const VirtualRow& slot) { return counted_row(slot, counter); }});
        return box(style().grow(1)).child(list);
    });
    const float max = max_scroll_position(list);
    // Both insets count as content: 4 + 5,600,000 + 4 - 800 = 5,599,208. Whole numbers of this
    // size are exact in a float, so plain equality holds.
    EXPECT_EQ(max, 4 + 100'000 * ROW + 4 - 800);
    std::size_t most = 0;
    for (int step = 0; step <= 60; ++step) {
        // One step is about 93,320 px, far more than the view's height, so no row in view at one
        // step is still in view at the next.
        set_scroll_position(list, max * float(step) / 60.0f);
        h.settle();
        most = std::max(most, std::size_t(counter.alive));
        ASSERT_LE(std::size_t(counter.alive), most_rows_alive(800)) << "step " << step;
        EXPECT_EQ(virtual_list_row_count(list), std::size_t(counter.alive));
        // The row at the top of the view is the right one, where it belongs.
        const float position = scroll_position(list);
        // Takes off the top inset before dividing. At step 0 this gives -4 / 56, which has to be
        // clamped before the cast to an unsigned type; at step 60 it gives 5,599,204 / 56, row
        // 99,985.
        const auto first_shown = std::size_t(std::max(0.0f, (position - 4) / ROW));
        const auto row = h.find(framework::testing::by_text("row " + std::to_string(first_shown)));
        // The row may be cut by the top edge: at step 60 its top is 4 + 5,599,160 + 1 - 5,599,208
        // = -43. Floats between 4 and 8 million lie 0.5 apart, so the positions themselves are
        // that coarse.
        EXPECT_NEAR(h.rect(row).top(), 4 + float(first_shown) * ROW + 1 - position, 0.5) << "step " << step;
    }
    // The check in the loop only limits the count from above; this one asks that the 15 rows
    // needed to fill 800 px did exist at some step.
    EXPECT_GE(most, std::size_t(std::ceil(800 / ROW)));
    EXPECT_EQ(virtual_list_positions(list).back(), 99'999u);
}

TEST(VirtualList, a_keyed_row_keeps_its_element_across_a_reorder_and_equal_keys_are_tolerated) {
    Harness h({.width = 600, .height = 400});
    auto keys = reactive::create_signal(std::vector<std::uint64_t>{10, 20, 30, 40});
    // Each build adds its position signal under the row's key. A row that is moved and not rebuilt
    // keeps its first signal, so front() must show the new position after the reorder.
    std::map<std::uint64_t, std::vector<reactive::Signal<std::size_t>>> positions;
    RowCounter counter;
    Element list;
    h.mount([&] {
        list = virtual_list({.count = [=] { return keys.get().size(); },
                             .keys = [=] { return keys.get(); },
                             .row_height = ROW,
                             .row =
                                 [&](const VirtualRow& slot) {
                                     positions[slot.key].push_back(slot.position);
                                     return counted_row(slot, counter).test_id("key" + std::to_string(slot.key));
                                 }});
        return box(style().grow(1)).child(list);
    });
    const ElementId row30 = h.find(by_test_id("key30")).id();
    EXPECT_EQ(positions[30].front().get_untracked(), 2u);
    keys.set({30, 10, 40, 20});
    h.settle();
    // Four rows take 224 of the 400 px, so all were built at the mount, and matching by key leaves
    // nothing to build.
    EXPECT_EQ(counter.built, 4);
    EXPECT_EQ(h.find(by_test_id("key30")).id(), row30);
    EXPECT_EQ(positions[30].front().get_untracked(), 0u);
    // Key 30 went from position 2 to 0 and key 20 from 1 to 3. With no insets their tops are 0 + 1
    // and 168 + 1.
    EXPECT_EQ(h.rect(h.find(by_test_id("key30"))).top(), 1);
    EXPECT_EQ(h.rect(h.find(by_test_id("key20"))).top(), 3 * ROW + 1);

    // A list holding one id twice: two rows with one key, matched in position order.
    keys.set({30, 30, 10});
    h.settle();
    EXPECT_EQ(counter.alive, 3);
    EXPECT_EQ(h.find_all(by_test_id("key30")).size(), 2u);
    keys.set({10, 30, 30, 30});
    h.settle();
    EXPECT_EQ(counter.alive, 4);
    // Position 3 belongs to the third row with key 30, so this label proves that the added
    // duplicate got a position of its own.
    EXPECT_EQ(h.find(framework::testing::by_text("row 3")).is_alive(), true);
}

TEST(VirtualList, grows_into_a_column_and_keeps_its_rows_when_a_bar_appears_above) {
    Harness h({.width = 600, .height = 400});
    auto bar = reactive::create_signal(false);
    RowCounter counter;
    Element list;
    h.mount([&] {
        list = virtual_list({.count = [] { return std::size_t(50); },
                             .row_height = ROW,
                             .row = [&](const VirtualRow& slot) { return counted_row(slot, counter); }});
        return box(style().grow(1))
            .child(show_when([=] { return bar.get(); }, [] { return box(style().height(48).shrink(0)); }))
            .child(list);
    });
    // Fifty rows are 2,800 px high, so a height of 400 comes from the column's room and not from
    // the content.
    EXPECT_EQ(h.rect(list).height(), 400);
    const ElementId first = h.find(framework::testing::by_text("row 0")).id();
    const int built = counter.built;
    bar.set(true);
    h.settle();
    EXPECT_EQ(h.rect(list).height(), 352);
    EXPECT_EQ(h.rect(list).top(), 48);
    // The list shrinks from 400 to 352 px at the same scroll position, so every row it still needs
    // already exists.
    EXPECT_EQ(counter.built, built);
    EXPECT_EQ(h.find(framework::testing::by_text("row 0")).id(), first);
}

// The track list's drag state and its handle's handlers, reduced to what the rule needs.
struct DragState {
    std::optional<std::size_t> dragging;
    float start_y = 0;
    float offset = 0;
    std::vector<float> drops;

    // Ends a drag once: the first call records at and empties dragging, and a later call returns
    // without a record until a new Down.
    void drop(float at) {
        if (!dragging)
            return;
        drops.push_back(at);
        dragging.reset();
        offset = 0;
    }
};

// The row itself takes presses, while its handle takes the pointer events that write to drag. The
// handle's test id keeps the position the row was built at; the label follows the signal.
Element draggable_row(const VirtualRow& slot, DragState& drag) {
    const auto position = slot.position;
    return box(style().row().height(54).margin_y(1).padding_x(12).items_center())
        .apply(on_press([](const PressEvent&) {}))
        .child(text([position] { return "row " + std::to_string(position.get()); }).style(style().grow(1)))
        .child(box(style().size(28, 28))
                   .test_id("handle" + std::to_string(position.get_untracked()))
                   .on<PointerEvent>([&drag, position](const PointerEvent& e) {
                       switch (e.phase) {
                           case PointerEvent::Phase::Down:
                               drag.dragging = position.get_untracked();
                               drag.start_y = e.window_y;
                               drag.offset = 0;
                               break;
                           case PointerEvent::Phase::Move:
                               if (drag.dragging)
                                   drag.offset = e.window_y - drag.start_y;
                               break;
                           case PointerEvent::Phase::Up:
                               drag.drop(drag.offset);
                               break;
                           case PointerEvent::Phase::Cancel:
                               // A cancel records 0 whatever offset was reached, which tells it
                               // apart in drops from an Up after a move.
                               drag.drop(0);
                               break;
                       }
                   }));
}

TEST(VirtualList, a_drag_whose_row_scrolls_out_of_view_ends_with_a_cancel) {
    Harness h({.width = 600, .height = 800});
    DragState drag;
    Element list;
    h.mount([&] {
        list = virtual_list({.count = [] { return std::size_t(1000); },
                             .row_height = ROW,
                             .insets = {4, 4, 4, 4},
                             .row = [&](const VirtualRow& slot) { return draggable_row(slot, drag); }});
        return box(style().grow(1)).child(list);
    });
    // Row 2 starts at 4 + 2 * 56 + 1 = 117 and is 54 px high, so the handle's centre is at y 144.
    const QPointF handle = h.rect(h.find(by_test_id("handle2"))).center();
    h.pointer_down(handle);
    h.pointer_move(handle + QPointF(0, 40));
    ASSERT_EQ(drag.dragging, 2u);
    EXPECT_EQ(drag.offset, 40);
    // The wheel scrolls the list far down while the button is held: row 2 is disposed.
    h.wheel(handle + QPointF(0, 40), {.dy = 60});
    EXPECT_FALSE(drag.dragging.has_value());
    // An Up would have recorded the 40 px reached so far; the single 0 shows that the drag ended
    // through Cancel.
    EXPECT_EQ(drag.drops, (std::vector<float>{0}));
    h.pointer_move(handle + QPointF(0, 100));
    h.pointer_up(handle + QPointF(0, 100));
    EXPECT_EQ(drag.drops.size(), 1u);
    EXPECT_FALSE(h.input().pointer().is_sequence_active());
}

TEST(VirtualList, a_lifted_row_paints_and_takes_hits_above_its_neighbours) {
    Harness h({.width = 600, .height = 400});
    auto lifted = reactive::create_signal(false);
    std::vector<std::size_t> pressed;
    h.mount([&] {
        return box(style().grow(1))
            .child(virtual_list({.count = [] { return std::size_t(10); },
                                 .row_height = ROW,
                                 .row =
                                     [&](const VirtualRow& slot) {
                                         const auto position = slot.position;
                                         // Read once, when the row is built: the row at position 0
                                         // gets style closures that read lifted, so setting the
                                         // signal restyles the existing row.
                                         const bool first = position.get_untracked() == 0;
                                         Style s = style().height(ROW);
                                         if (first)
                                             s.z_index([=] { return lifted.get() ? 10 : 0; }).translate_y([=] {
                                                 return lifted.get() ? 30.0f : 0.0f;
                                             });
                                         return box(s).apply(on_press([&pressed, position](const PressEvent&) {
                                             pressed.push_back(position.get_untracked());
                                         }));
                                     }}));
    });
    h.press(QPointF(100, 70));  // row 1
    // Row 1 spans y 56 to 112. Lifted, row 0 moves from 0..56 to 30..86 and covers y 70 as well;
    // as the earlier sibling it wins there only through its higher z-index.
    lifted.set(true);
    h.settle();
    h.advance(std::chrono::milliseconds(500));
    h.press(QPointF(100, 70));  // row 0 now lies over row 1, and above it
    EXPECT_EQ(pressed, (std::vector<std::size_t>{1, 0}));
}

}  // namespace
