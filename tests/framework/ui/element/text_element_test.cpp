// A text element whose content changes is measured again: its box follows the new text's width in the
// same frame, whether it grows (a time that reaches an hour) or shrinks; a text held to a fixed width
// that it outgrows is painted whole, past its box, and that overhang is cleared when it shrinks again;
// and the marks of a right-to-left title drawn above its box are repainted away with the title.

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

// The width the text needs on its own, mounted once.
float natural_width(const std::string& content) {
    Harness h({.width = 400, .height = 100});
    h.mount([&] {
        return box(style().row()).child(text(content).style(style().font_size(11.5f).tabular_figures()).test_id("t"));
    });
    h.settle();
    return float(h.rect(h.find(by_test_id("t"))).width());
}

TEST(TextElement, a_changed_text_is_measured_again_and_its_box_follows_it) {
    const float short_width = natural_width("59:59");
    const float long_width = natural_width("1:00:07");
    ASSERT_GT(long_width, short_width + 5);

    Harness h({.width = 400, .height = 100});
    auto content = reactive::create_signal(std::string("59:59"));
    h.mount([&] {
        return box(style().row().items_center())
            .child(text([content] { return content.get(); })
                       .style(style().font_size(11.5f).tabular_figures().no_wrap())
                       .test_id("time"))
            .child(box(style().width(50).height(10)).test_id("after"));
    });
    h.settle();
    auto time = [&] { return h.rect(h.find(by_test_id("time"))); };
    EXPECT_FLOAT_EQ(float(time().width()), short_width);

    content.set("1:00:07");
    h.settle();
    EXPECT_FLOAT_EQ(float(time().width()), long_width) << "the box kept the old text's width";
    EXPECT_EQ(h.rect(h.find(by_test_id("after"))).left(), time().right()) << "the sibling moved along";

    content.set("0:07");
    h.settle();
    EXPECT_LT(time().width(), short_width);
}

// Whether any pixel of the column range [from, to) within the row range is dark (ink on white).
bool inked(Harness& h, double from, double to, double top, double bottom) {
    for (double x = from; x < to; x += 1)
        for (double y = top; y < bottom; y += 1)
            if (h.pixel(x, y).lightness() < 128)
                return true;
    return false;
}

// A label of a fixed width (the player bar's times are 42 px) whose text grows past it: the part outside
// the box is painted as the text changes, and cleared when the text is short again. Right-aligned text
// runs out to the left, left-aligned text to the right.
TEST(TextElement, a_text_that_outgrows_its_fixed_width_is_painted_whole_and_cleared_after) {
    for (const TextAlign align : {TextAlign::Right, TextAlign::Left}) {
        Harness h({.width = 300, .height = 40});
        auto content = reactive::create_signal(std::string("9:59"));
        h.mount([&] {
            return box(style().row().background(Rgba{1, 1, 1, 1}).padding(10).padding_left(120))
                .child(text([content] { return content.get(); })
                           .style(style().font_size(14).width(42).shrink(0).no_wrap().text_align(align).colour(
                               Rgba{0, 0, 0, 1}))
                           .test_id("time"));
        });
        h.settle();
        const QRectF label = h.rect(h.find(by_test_id("time")));
        const bool right = align == TextAlign::Right;
        // Beside the box, on the side the text runs out to.
        const double from = right ? label.left() - 30 : label.right() + 1;
        const double to = right ? label.left() - 1 : label.right() + 30;
        ASSERT_FALSE(inked(h, from, to, label.top(), label.bottom()));

        content.set("1:00:00:00");
        h.settle();
        EXPECT_EQ(h.rect(h.find(by_test_id("time"))), label) << "the width is the label's own";
        EXPECT_TRUE(inked(h, from, to, label.top(), label.bottom())) << "the text past the box was not painted";

        content.set("0:07");
        h.settle();
        EXPECT_FALSE(inked(h, from, to, label.top(), label.bottom())) << "the old text's overhang was left behind";
    }
}

// The highest row of [top, bottom) with ink in the column range, or none.
std::optional<double> highest_ink(Harness& h, double from, double to, double top, double bottom) {
    for (double y = top; y < bottom; y += 1)
        if (inked(h, from, to, y, y + 1))
            return y;
    return std::nullopt;
}

// A title whose line is shorter than its marks (an Arabic title: the hamza over an alef, the tanwin over
// that), whole or cut with an ellipsis, draws ink above its box. When the title changes, the repaint
// covers that ink too: none of the old title's marks stays above the new one.
TEST(TextElement, the_marks_a_title_draws_above_its_box_are_repainted_with_it) {
    const struct {
        const char* name;
        const char* title;
        float width;
    } cases[] = {
        {"whole", "\u0623\u063A\u0646\u064A\u0629 \u062C\u062F\u0627\u064B", 300},
        {"cut with an ellipsis",
         "\u0623\u063A\u0646\u064A\u0629 \u0637\u0648\u064A\u0644\u0629 \u062C\u062F\u0627\u064B "
         "\u0623\u063A\u0646\u064A\u0629 \u0637\u0648\u064A\u0644\u0629 \u062C\u062F\u0627\u064B",
         90},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Harness h({.width = 400, .height = 80});
        auto content = reactive::create_signal(std::string(each.title));
        h.mount([&] {
            return box(style().background(Rgba{1, 1, 1, 1}).padding(30).align_items(layout::Align::FlexStart))
                .child(
                    text([content] { return content.get(); })
                        // A line as tall as the font's size: the marks stand above it.
                        .style(
                            style().font_size(16).line_height(16).width(each.width).one_line().colour(Rgba{0, 0, 0, 1}))
                        .test_id("title"));
        });
        h.settle();
        const QRectF title = h.rect(h.find(by_test_id("title")));
        const std::optional<double> marks = highest_ink(h, title.left(), title.right(), title.top() - 12, title.top());
        ASSERT_TRUE(marks) << "the title draws nothing above its box: no marks to test";

        content.set("Paper Boats");
        h.settle();
        const QRect repainted = h.input().window().last_frame().painted_bounds;
        EXPECT_LE(repainted.top(), *marks) << "the repaint stopped below the old title's marks";
        EXPECT_FALSE(highest_ink(h, title.left(), title.right(), title.top() - 12, title.top() - 1))
            << "the old title's marks stayed above the new one";
    }
}

}  // namespace
