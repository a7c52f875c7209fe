// The virtual grid: of 1,000 items in wrapping rows below a header in a page's scroll view, only the rows
// in view (with the overscan), the first and the last exist, each item where a wrapping row of all of
// them would put it; scrolling the page builds the rows it brings into view (without their entrance) and
// disposes those it leaves; a narrower window makes fewer columns; Tab and Shift+Tab walk every item in
// order, in from before and after the grid and out again, each focused item scrolled whole into view.

#include "framework/ui/lists/virtual_grid.h"

#include "virtual_items_fixture.h"

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/scroll/scroll_view.h"

#include <gtest/gtest.h>

#include <string>

namespace virtual_grid_test {
namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

constexpr float WIDTH = 100;
constexpr float HEIGHT = 80;
constexpr float GAP = 10;
constexpr float HEADER = 150;

using virtual_items_fixture::button;
using virtual_items_fixture::focused_id;
using virtual_items_fixture::Items;

Element item(const VirtualRowItem& at, Items& built) {
    return virtual_items_fixture::item(at, built, WIDTH, HEIGHT);
}

std::vector<std::size_t> alive(const Items& built) {
    std::vector<std::size_t> out;
    for (const auto& [index, with_row] : built.alive)
        out.push_back(index);
    return out;
}

std::vector<std::size_t> range(std::size_t first, std::size_t last) {
    std::vector<std::size_t> out;
    for (std::size_t i = first; i < last; ++i)
        out.push_back(i);
    return out;
}

std::vector<std::size_t> joined(std::initializer_list<std::vector<std::size_t>> parts) {
    std::vector<std::size_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class VirtualGridTest : public ::testing::Test {
protected:
    Items built;  // outlives the window, whose items count themselves out
    Harness h{{.width = 800, .height = 600}};
    Element page;
    Element grid;

    void mount(std::size_t count) {
        h.animations();  // the focus's scroll eases
        h.mount([&] {
            grid = virtual_grid({.count = count,
                                 .item_width = WIDTH,
                                 .item_height = HEIGHT,
                                 .gap = GAP,
                                 .item = [&](const VirtualRowItem& at) { return item(at, built); }});
            page = vertical_scroll(style().flex(1, 1, 0).min_height(0))
                       .child(box(style().shrink(0))
                                  .child(button("before"))
                                  .child(box(style().height(HEADER - 30).shrink(0)))
                                  .child(grid)
                                  .child(button("after")));
            return box(style().size(percent(100), percent(100))).child(page);
        });
        h.settle();
    }

    // The items alive, as they show: each in its row and column of a wrapping row of all of them.
    void expect_in_place(std::size_t columns) {
        const QRectF area = h.rect(grid);
        for (const auto& [index, with_row] : built.alive) {
            const QRectF rect = h.rect(h.find(by_test_id("item-" + std::to_string(index))));
            EXPECT_NEAR(rect.left(), area.left() + double(index % columns) * (WIDTH + GAP), 0.5) << "item " << index;
            EXPECT_NEAR(rect.top(), area.top() + double(index / columns) * (HEIGHT + GAP), 0.5) << "item " << index;
        }
    }
};

TEST(VirtualGridColumns, a_row_holds_as_many_items_as_fit_with_their_gaps_and_never_none) {
    struct Case {
        float width;
        std::size_t columns;
    };
    for (const Case c : {Case{800, 7}, Case{759, 6}, Case{760, 7}, Case{100, 1}, Case{50, 1}, Case{0, 1}})
        EXPECT_EQ(virtual_grid_columns(c.width, WIDTH, GAP), c.columns) << c.width;
}

TEST_F(VirtualGridTest, only_the_rows_in_view_exist_where_a_wrapping_row_of_all_would_put_them) {
    mount(1000);
    // 800 px hold 7 columns; 600 px under a 150 px header show rows 0-4; one more, and the last row.
    EXPECT_EQ(alive(built), joined({range(0, 42), range(994, 1000)}));
    for (const auto& [index, with_row] : built.alive)
        EXPECT_TRUE(with_row) << index;
    EXPECT_EQ(h.rect(grid).height(), 143 * (HEIGHT + GAP) - GAP) << "as tall as all the rows";
    expect_in_place(7);

    // Scrolled to row 70: rows 69-77 are there; the first and last rows stay.
    set_scroll_position(page, HEADER + 70 * (HEIGHT + GAP));
    h.settle();
    EXPECT_EQ(alive(built), joined({range(0, 7), range(69 * 7, 78 * 7), range(994, 1000)}));
    for (const auto& [index, with_row] : built.alive)
        if (index >= 7 && index < 994)
            EXPECT_FALSE(with_row) << index << " came into view: built later";
    expect_in_place(7);

    // To the end by the wheel, as a user scrolls the page.
    h.wheel(h.rect(page).center(), {.dy = 1'000'000, .mode = WheelEvent::Mode::Pixels});
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(scroll_position(page), max_scroll_position(page));
    EXPECT_TRUE(built.alive.contains(999));
    EXPECT_TRUE(built.alive.contains(994 - 7 * 6)) << "the rows above the last that show";
    EXPECT_FALSE(built.alive.contains(69 * 7)) << "those left behind are gone";
    expect_in_place(7);
    EXPECT_LT(built.builds, 200);
}

TEST_F(VirtualGridTest, a_narrower_window_makes_fewer_columns_and_keeps_the_view_filled) {
    mount(1000);
    h.window().resize_viewport(QSize(500, 600));
    h.settle();
    h.settle();  // the new width is read from the frame it was laid out in
    // 500 px hold 4 columns: rows 0-5 are items 0-23, and the last row 996-999.
    EXPECT_EQ(alive(built), joined({range(0, 24), range(996, 1000)}));
    expect_in_place(4);
    EXPECT_EQ(h.rect(grid).height(), 250 * (HEIGHT + GAP) - GAP);

    h.window().resize_viewport(QSize(1200, 600));
    h.settle();
    h.settle();
    EXPECT_EQ(alive(built), joined({range(0, 66), range(990, 1000)})) << "11 columns";
    expect_in_place(11);
}

TEST_F(VirtualGridTest, tab_and_shift_tab_meet_every_item_in_order_and_bring_it_into_view) {
    constexpr std::size_t COUNT = 100;
    mount(COUNT);
    h.focus(h.find(by_test_id("before")));
    ASSERT_TRUE(virtual_items_fixture::tab_meets_every_item(h, COUNT, false));
    h.advance(std::chrono::milliseconds(400));  // the scroll's easing ends
    const QRectF shown = h.rect(page);
    const QRectF last = h.rect(h.find(by_test_id("item-99")));
    EXPECT_NEAR(last.bottom(), shown.bottom(), 0.5) << "the last item whole at the view's end";
    EXPECT_LT(built.alive.size(), 70u) << "what is in view, and no more";
    h.tab();
    EXPECT_EQ(focused_id(h), "after");

    // Back in from after the grid: the last item, then each before it.
    ASSERT_TRUE(virtual_items_fixture::tab_meets_every_item(h, COUNT, true));
    h.advance(std::chrono::milliseconds(400));
    EXPECT_NEAR(h.rect(h.find(by_test_id("item-0"))).top(), shown.top(), 0.5) << "the first item at the top";
    h.tab(true);
    EXPECT_EQ(focused_id(h), "before");

    // Shift+Tab from after the grid while the page shows its start reaches the last item.
    set_scroll_position(page, 0);
    h.focus(h.find(by_test_id("after")));
    h.tab(true);
    EXPECT_EQ(focused_id(h), "item-99");
    h.advance(std::chrono::milliseconds(400));
    EXPECT_LE(h.rect(h.find(by_test_id("item-99"))).bottom(), shown.bottom() + 0.5);
    EXPECT_GE(h.rect(h.find(by_test_id("item-99"))).top(), shown.top() - 0.5);
}

TEST_F(VirtualGridTest, the_focused_item_stays_built_while_the_wheel_scrolls_it_away) {
    mount(1000);
    h.focus(h.find(by_test_id("item-3")));
    h.wheel(h.rect(page).center(), {.dy = 1'000'000, .mode = WheelEvent::Mode::Pixels});
    h.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(focused_id(h), "item-3") << "the focus is not lost with a disposed item";
    h.tab();
    EXPECT_EQ(focused_id(h), "item-4");
    h.advance(std::chrono::milliseconds(400));
    const QRectF item4 = h.rect(h.find(by_test_id("item-4")));
    EXPECT_GE(item4.top(), h.rect(page).top() - 0.5) << "scrolled back to it";
    EXPECT_LE(item4.bottom(), h.rect(page).bottom() + 0.5);
}

TEST_F(VirtualGridTest, no_items_make_an_empty_grid) {
    mount(0);
    EXPECT_TRUE(built.alive.empty());
    h.focus(h.find(by_test_id("before")));
    h.tab();
    EXPECT_EQ(focused_id(h), "after");
}

}  // namespace
}  // namespace virtual_grid_test
