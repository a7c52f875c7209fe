// The overlay layer: its entries paint and take presses above the page whatever z-index the page
// uses; where no entry is, presses go through the layer to the page; later entries stack on top; an
// entry leaves the layer when it is disposed; an element in no window has no layer.

#include "framework/ui/overlay/overlay_layer.h"

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;

Element pressable(std::vector<std::string>& log, std::string name, Style look) {
    return box(std::move(look)).test_id(name).on<PressEvent>([&log, name](const PressEvent&) { log.push_back(name); });
}

TEST(OverlayLayer, entries_take_presses_above_the_page_and_the_layer_passes_the_rest_through) {
    Harness h({.width = 400, .height = 300});
    std::vector<std::string> log;
    Element low;
    Element high;
    h.mount([&] {
        low = pressable(log, "low",
                        style().absolute().left(0).top(0).size(100, 100).background(Rgba::from_rgb(0x0000ff)));
        high = pressable(log, "high",
                         style().absolute().left(50).top(0).size(100, 100).background(Rgba::from_rgb(0x00ff00)));
        return box(style().size(400, 300))
            .child(pressable(log, "page", style().size(400, 300).z_index(50).background(Rgba::from_rgb(0xff0000))));
    });
    OverlayLayer& layer = OverlayLayer::of(h.window());
    layer.add(low);
    layer.add(high);
    h.settle();
    EXPECT_EQ(layer.entries(), (std::vector<Element>{low, high}));
    EXPECT_EQ(OverlayLayer::of_element(low.id()), &layer);

    h.press(QPointF(20, 50));    // only the first entry
    h.press(QPointF(75, 50));    // both entries: the later one is on top
    h.press(QPointF(300, 200));  // no entry: the page
    EXPECT_EQ(log, (std::vector<std::string>{"low", "high", "page"}));
    EXPECT_EQ(h.pixel(75, 50), QColor(0, 255, 0));
    EXPECT_EQ(h.pixel(20, 50), QColor(0, 0, 255));

    high.dispose();
    h.settle();
    EXPECT_EQ(layer.entries(), std::vector<Element>{low});
    h.press(QPointF(75, 50));
    EXPECT_EQ(log.back(), "low");
}

TEST(OverlayLayer, an_element_in_no_window_has_no_layer) {
    Harness h;
    Element loose;
    h.mount([&] {
        loose = box();
        return box();
    });
    EXPECT_EQ(OverlayLayer::of_element(loose.id()), nullptr);
    EXPECT_EQ(OverlayLayer::of_element(ElementId()), nullptr);
}

}  // namespace
