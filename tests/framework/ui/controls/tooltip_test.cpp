// Tooltip: shows below its element after the pointer rests there for the delay, not before; goes when
// the pointer leaves; takes no input (a press at the tooltip reaches the page); follows its text; an
// empty text shows nothing.

#include "framework/ui/controls/tooltip.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::by_text;
using framework::testing::Harness;
using namespace std::chrono_literals;

struct TooltipPage {
    reactive::Signal<std::string> label;
    int page_presses = 0;

    Element build() {
        label = reactive::create_signal(std::string("Play"));
        return box(style().size(400, 300).padding(100).align_items(layout::Align::FlexStart))
            .on<PressEvent>([this](const PressEvent&) { ++page_presses; })
            .child(box(style().size(40, 40)).test_id("play").apply(with_tooltip([l = label] { return l.get(); })));
    }
};

bool tooltip_is_shown(Harness& h) {
    return h.find_first(by_test_id("tooltip")).has_value();
}

TEST(Tooltip, shows_below_its_element_after_the_pointer_rests_and_goes_when_it_leaves) {
    Harness h({.width = 400, .height = 300});
    TooltipPage page;
    h.mount([&] { return page.build(); });
    const Element play = h.find(by_test_id("play"));
    EXPECT_EQ(tooltip_of(play.id()), std::optional<std::string>("Play"));
    h.hover(h.rect(play).center());
    h.advance(TOOLTIP_DELAY - 10ms);
    EXPECT_FALSE(tooltip_is_shown(h));
    h.advance(10ms);
    ASSERT_TRUE(tooltip_is_shown(h));
    const QRectF tip = h.rect(h.find(by_test_id("tooltip")));
    EXPECT_EQ(tip.top(), h.rect(play).bottom() + 6);
    EXPECT_EQ(tip.center().x(), h.rect(play).center().x());
    EXPECT_TRUE(h.find_first(by_text("Play")).has_value());

    page.label.set("Pause");
    h.settle();
    EXPECT_TRUE(h.find_first(by_text("Pause")).has_value());

    // No input: a press where the tooltip is reaches the page.
    h.press(tip.center());
    EXPECT_EQ(page.page_presses, 1);

    h.hover(QPointF(350, 250));
    EXPECT_FALSE(tooltip_is_shown(h));
}

TEST(Tooltip, leaving_before_the_delay_shows_nothing_and_an_empty_text_never_shows) {
    Harness h({.width = 400, .height = 300});
    TooltipPage page;
    h.mount([&] { return page.build(); });
    const QPointF on_play = h.rect(h.find(by_test_id("play"))).center();
    h.hover(on_play);
    h.advance(200ms);
    h.hover(QPointF(350, 250));
    h.advance(TOOLTIP_DELAY);
    EXPECT_FALSE(tooltip_is_shown(h));

    page.label.set("");
    h.settle();
    h.hover(on_play);
    h.advance(TOOLTIP_DELAY * 2);
    EXPECT_FALSE(tooltip_is_shown(h));
}

}  // namespace
