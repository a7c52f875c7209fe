// The virtual row: of 1,000 items only those in view (with the overscan), the first and the last exist,
// each where a row of all of them would put it, and scrolling builds those it brings into view (without
// their entrance) and disposes those it leaves; Tab and Shift+Tab walk every item in order, in from
// before and after the row and out again, each focused item scrolled whole into view.

#include "framework/ui/lists/virtual_row.h"

#include "virtual_items_fixture.h"

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/scroll/scroll_view.h"

#include <gtest/gtest.h>

#include <string>

namespace virtual_row_test {
namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

constexpr float WIDTH = 100;
constexpr float GAP = 10;
constexpr float PITCH = WIDTH + GAP;

using virtual_items_fixture::button;
using virtual_items_fixture::focused_id;
using virtual_items_fixture::Items;

Element item(const VirtualRowItem& at, Items& built) {
    return virtual_items_fixture::item(at, built, WIDTH, 40);
}

// The items alive, as they show: each index at its place in a row of all of them.
void expect_in_place(Harness& h, const Items& built, const Element& view) {
    const double left = h.rect(view).left();
    const float offset = scroll_position(view);
    for (const auto& [index, with_row] : built.alive) {
        const QRectF rect = h.rect(h.find(by_test_id("item-" + std::to_string(index))));
        EXPECT_NEAR(rect.left(), left + double(index) * PITCH - offset, 0.5) << "item " << index;
        EXPECT_EQ(rect.width(), WIDTH);
    }
}

class VirtualRowTest : public ::testing::Test {
protected:
    Items built;  // outlives the window, whose items count themselves out
    Harness h{{.width = 800, .height = 300}};
    Element view;

    void mount(std::size_t count) {
        h.animations();  // the focus's scroll eases
        h.mount([&] {
            view = virtual_row(
                {.count = count, .item_width = WIDTH, .gap = GAP, .item = [&](const VirtualRowItem& at) {
                     return item(at, built);
                 }});
            return box().child(button("before")).child(view).child(button("after"));
        });
        h.settle();
    }
};

TEST_F(VirtualRowTest, only_the_items_in_view_exist_where_a_row_of_all_would_put_them) {
    mount(1000);
    // 800 px show items 0-7; two more past the edge, and the last.
    std::vector<std::size_t> alive;
    for (const auto& [index, with_row] : built.alive) {
        alive.push_back(index);
        EXPECT_TRUE(with_row) << index;
    }
    EXPECT_EQ(alive, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 999}));
    EXPECT_EQ(max_scroll_position(view), 1000 * PITCH - GAP - 800) << "as wide as all the items";
    expect_in_place(h, built, view);

    // Scrolled to the middle: items 498-505 show, with two more on each side.
    set_scroll_position(view, 500 * PITCH - 200);
    h.settle();
    alive.clear();
    for (const auto& [index, with_row] : built.alive) {
        alive.push_back(index);
        if (index != 0 && index != 999)
            EXPECT_FALSE(with_row) << index << " came into view: built later";
    }
    EXPECT_EQ(alive,
              (std::vector<std::size_t>{0, 496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 999}));
    expect_in_place(h, built, view);

    // To the end by the wheel, as a user scrolls it.
    h.wheel(h.rect(view).center(), {.dx = 1'000'000, .mode = WheelEvent::Mode::Pixels});
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(scroll_position(view), max_scroll_position(view));
    EXPECT_EQ(built.alive.size(), 11u) << "0, the overscan and 992-999";
    EXPECT_TRUE(built.alive.contains(990));
    expect_in_place(h, built, view);
    EXPECT_LT(built.builds, 60);
}

TEST_F(VirtualRowTest, tab_and_shift_tab_meet_every_item_in_order_and_bring_it_into_view) {
    constexpr std::size_t COUNT = 30;
    mount(COUNT);
    h.focus(h.find(by_test_id("before")));
    ASSERT_TRUE(virtual_items_fixture::tab_meets_every_item(h, COUNT, false));
    h.advance(std::chrono::milliseconds(400));  // the scroll's easing ends
    const QRectF shown = h.rect(view);
    const QRectF last = h.rect(h.find(by_test_id("item-29")));
    EXPECT_NEAR(last.right(), shown.right(), 0.5) << "the last item whole at the view's end";
    EXPECT_LE(built.alive.size(), 14u) << "what is in view, and no more";
    h.tab();
    EXPECT_EQ(focused_id(h), "after");

    // Back in from after the row: the last item, then each before it.
    ASSERT_TRUE(virtual_items_fixture::tab_meets_every_item(h, COUNT, true));
    h.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(scroll_position(view), 0.0f);
    h.tab(true);
    EXPECT_EQ(focused_id(h), "before");

    // Shift+Tab from after the row while it shows its start reaches the last item.
    h.focus(h.find(by_test_id("after")));
    h.tab(true);
    EXPECT_EQ(focused_id(h), "item-29");
    h.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(scroll_position(view), max_scroll_position(view));
}

TEST_F(VirtualRowTest, the_focused_item_stays_built_while_the_wheel_scrolls_it_away) {
    mount(1000);
    h.focus(h.find(by_test_id("item-3")));
    h.wheel(h.rect(view).center(), {.dx = 1'000'000, .mode = WheelEvent::Mode::Pixels});
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(focused_id(h), "item-3") << "the focus is not lost with a disposed item";
    h.tab();
    EXPECT_EQ(focused_id(h), "item-4");
    h.advance(std::chrono::milliseconds(400));
    EXPECT_NEAR(h.rect(h.find(by_test_id("item-4"))).left(), h.rect(view).left(), 0.5) << "scrolled back to it";
}

TEST_F(VirtualRowTest, no_items_make_an_empty_row) {
    mount(0);
    EXPECT_TRUE(built.alive.empty());
    h.focus(h.find(by_test_id("before")));
    h.tab();
    EXPECT_EQ(focused_id(h), "after");
}

}  // namespace
}  // namespace virtual_row_test
