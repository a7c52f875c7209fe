// Popover: opens below its trigger, centred, 6 px away, kept 8 px inside the window; the focus goes to
// its first control and Tab stays inside; a two-way open state; Escape and an outside press close it.

#include "framework/ui/controls/popover.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(Popover, opens_below_its_trigger_with_the_focus_on_its_first_control_and_keeps_tab_inside) {
    Harness h({.width = 400, .height = 300});
    auto open = reactive::create_signal(false);
    std::vector<bool> reported;
    h.mount([&] {
        Popover p = popover({.popup_style = style().width(200).padding(8).gap(4),
                             .open = open,
                             .on_open_change = [&](bool now) { reported.push_back(now); }});
        p.trigger(box(style().size(40, 20)).test_id("save"))
            .child(box(style().size(80, 20)).focusable(true).test_id("first"))
            .child(box(style().size(80, 20)).focusable(true).test_id("second"));
        // Near the right edge: the centred panel slides left to keep the margin.
        return box(style().size(400, 300).padding_left(340).padding_top(20).align_items(layout::Align::FlexStart))
            .child(p.element());
    });
    const Element save = h.find(by_test_id("save"));
    h.press(save);
    EXPECT_TRUE(open.get_untracked());
    EXPECT_EQ(reported, std::vector<bool>{true});
    const QRectF panel = h.rect(h.find(by_test_id("popover")));
    EXPECT_EQ(panel.top(), h.rect(save).bottom() + 6);
    EXPECT_EQ(panel.right(), 400 - 8);
    EXPECT_EQ(h.focused(), h.find(by_test_id("first")));
    h.tab();
    h.tab();
    EXPECT_EQ(h.focused(), h.find(by_test_id("first")));

    h.press(QPointF(10, 280));
    EXPECT_FALSE(open.get_untracked());
    EXPECT_FALSE(h.find_first(by_test_id("popover")).has_value());
    EXPECT_EQ(h.focused(), save);

    open.set(true);  // the caller opens it
    h.settle();
    EXPECT_TRUE(h.find_first(by_test_id("popover")).has_value());
    h.key("escape");
    EXPECT_FALSE(open.get_untracked());
    EXPECT_EQ(reported, (std::vector<bool>{true, false, false}));
}

}  // namespace
