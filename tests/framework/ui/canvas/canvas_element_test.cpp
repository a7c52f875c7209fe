// The canvas element: it paints its drawing in its box, a live number that moves repaints it without
// running the drawing function or laying anything out, it reports its laid-out size, and it takes
// pointer events like any element. The canvas element is the mounted root here.

#include "framework/ui/canvas/canvas_element.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/canvas/canvas2d.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

TEST(CanvasElement, paints_repaints_live_numbers_without_layout_reports_its_size_and_takes_pointers) {
    Harness h({.width = 300, .height = 200});
    auto x = reactive::create_signal(10.0f);
    std::vector<layout::Size> sizes;
    std::vector<PointerEvent> pointers;
    h.mount([&] {
        Element element = canvas_element(
            [x] {
                canvas::Canvas2D c;
                c.set_fill_style(canvas::Colour::from_rgba(0xff0000ff));
                c.fill_rect(canvas::Number::live("x", [x] { return x.get(); }), 10, 20, 20);
                return c.finish();
            },
            {.on_size = [&](layout::Size s) { sizes.push_back(s); }});
        element.style(style().size(200, 100)).test_id("canvas").on<PointerEvent>([&](const PointerEvent& e) {
            pointers.push_back(e);
        });
        return element;
    });
    const Element element = h.find(by_test_id("canvas"));
    const canvas::CanvasView view = canvas_view_of(element);
    ASSERT_TRUE(view.is_valid());
    EXPECT_EQ(h.pixel(15, 15), QColor(255, 0, 0));
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].width, 200);
    const auto draws = view.draw_count();
    x.set(100);
    h.settle();
    EXPECT_EQ(view.draw_count(), draws);
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.pixel(105, 15), QColor(255, 0, 0));
    EXPECT_NE(h.pixel(15, 15), QColor(255, 0, 0));
    h.drag(QPointF(50, 50), QPointF(80, 60), 1);
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].x, 50);
    EXPECT_EQ(pointers[2].phase, PointerEvent::Phase::Up);
}

}  // namespace
