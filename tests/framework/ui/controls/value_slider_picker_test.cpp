// Value slider: values snap to the step inside the range; a drag reports each new value live and its end
// once, keys step by one, ten and to the ends. Colour picker: hue, saturation and brightness convert to
// and from HSL; a drag on the area reports live values and one final one; a swatch and a typed hex colour
// are final; a hex text that is no colour changes nothing.

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/controls/colour_picker.h"
#include "framework/ui/controls/value_slider.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/text_input/text_input.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_class;
using framework::testing::Harness;

// Checks the arithmetic behind the slider and the colour picker, then drives both through drags,
// presses and keys. The pure functions are tested with tables of inputs and results. The control
// tests keep the value in a signal, record each reported value with its phase and write it back,
// so each step starts from the last reported value. The phase separates live values during a drag
// from the final one that ends a change.
TEST(ValueSlider, positions_snap_to_whole_steps_inside_the_range) {
    const ValueSliderProps props;
    // On a track 100 px wide with the default props, a position in pixels equals its value: 29.6
    // rounds to 30, while -5 and 130 are held at the ends 0 and 100. A NaN position gives 0.
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {29.6f, 30}, {50, 50}, {100, 100}, {130, 100}, {NAN, 0}};
    for (const auto& [x, value] : cases)
        EXPECT_EQ(slider_value_at(x, 100, props), value) << x;
    // A track of no width has no usable proportion, so the result is 0 instead of a division by
    // zero.
    EXPECT_EQ(slider_value_at(50, 0, props), 0);
}

TEST(ValueSlider, a_drag_reports_live_values_and_one_final_and_keys_step) {
    Harness h;
    auto value = reactive::create_signal(30.0f);
    std::vector<std::pair<float, SliderPhase>> seen;
    h.mount([&] {
        return box(style().width(200).padding(20))
            .child(value_slider({.value = [=] { return value.get(); },
                                 .on_change =
                                     [&](float v, SliderPhase phase) {
                                         seen.emplace_back(v, phase);
                                         value.set(v);
                                     },
                                 .label = "Tint"}));
    });
    h.settle();
    const QRectF track = h.rect(h.find(by_class(VALUE_SLIDER_CLASS)));
    // Runs from end to end of the track in 10 steps, so there are values to report between the
    // press and the release.
    h.drag(QPointF(track.left(), track.center().y()), QPointF(track.right(), track.center().y()), 10);
    h.settle();
    // Stops the test here if too little was reported; the checks below read the last entry, which
    // must exist.
    ASSERT_GE(seen.size(), 3u);
    // Writing the bound as i + 1 keeps the unsigned count from wrapping and leaves out the last
    // entry, which must be final.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i].second, SliderPhase::Live) << i;
    EXPECT_EQ(seen.back(), (std::pair<float, SliderPhase>{100.0f, SliderPhase::Final}));

    seen.clear();
    h.focus(h.find(by_class(VALUE_SLIDER_CLASS)));
    // From 100 the keys lead to 99, 89, 0, 1 and 100: an arrow moves one, a page key ten, Home and
    // End go to the ends. A key has no release to wait for, so each step is final.
    for (const char* key : {"ArrowLeft", "PageDown", "Home", "ArrowUp", "End"})
        h.key(key);
    h.settle();
    const std::vector<std::pair<float, SliderPhase>> expected{{99, SliderPhase::Final},
                                                              {89, SliderPhase::Final},
                                                              {0, SliderPhase::Final},
                                                              {1, SliderPhase::Final},
                                                              {100, SliderPhase::Final}};
    EXPECT_EQ(seen, expected);
}

TEST(ColourPicker, hsb_and_hsl_convert_both_ways) {
    // In the last row, lightness 0.25 with saturation 0.5 gives brightness 0.25 + 0.5 × 0.25 =
    // 0.375, and saturation 2 × (1 − 0.25 / 0.375) = 2/3. Black and white have no saturation in
    // either form, and alpha passes through unchanged.
    const std::pair<Hsla, Hsba> cases[] = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{0, 0, 1, 1}, {0, 0, 1, 1}},
        {{0.5f, 1, 0.5f, 1}, {0.5f, 1, 1, 1}},
        {{0.25f, 0.5f, 0.25f, 0.5f}, {0.25f, 2.0f / 3.0f, 0.375f, 0.5f}},
    };
    for (const auto& [hsl, hsb] : cases) {
        const Hsba to = hsla_to_hsba(hsl);
        EXPECT_NEAR(to.h, hsb.h, 1e-5f);
        EXPECT_NEAR(to.s, hsb.s, 1e-5f);
        EXPECT_NEAR(to.b, hsb.b, 1e-5f);
        EXPECT_NEAR(to.a, hsb.a, 1e-5f);
        const Hsla back = hsba_to_hsla(hsb);
        EXPECT_NEAR(back.s, hsl.s, 1e-5f);
        EXPECT_NEAR(back.l, hsl.l, 1e-5f);
    }
}

TEST(ColourPicker, the_area_drags_live_and_swatches_and_hex_text_are_final) {
    Harness h;
    auto colour = reactive::create_signal(Hsla{0.7f, 0.8f, 0.5f, 1});
    std::vector<std::pair<Hsla, SliderPhase>> seen;
    h.mount([&] {
        return box(style().width(256).padding(12))
            .child(colour_picker({.value = [=] { return colour.get(); },
                                  .on_change =
                                      [&](Hsla c, SliderPhase phase) {
                                          seen.emplace_back(c, phase);
                                          colour.set(c);
                                      },
                                  .swatches = {Hsla{0, 1, 0.5f, 1}}}));
    });
    h.settle();
    // Besides testing the swatch, this makes the current colour red, which the hex field must show
    // again after the bad text below.
    h.press(h.find(by_class(COLOUR_SWATCH_CLASS)));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, SliderPhase::Final);
    EXPECT_NEAR(seen[0].first.l, 0.5f, 1e-5f);
    EXPECT_NEAR(seen[0].first.h, 0.0f, 1e-5f);
    seen.clear();
    const Element hex = h.find(by_class(COLOUR_HEX_CLASS));
    h.focus(hex);
    // Empties the field so that the typed text replaces the old colour and is not added to it.
    text_input_editor(hex)->clear();
    h.type_text("nope");
    h.key("Enter");
    h.settle();
    EXPECT_TRUE(seen.empty());
    // The rejected text is also replaced: the field goes back to the colour still in force.
    EXPECT_EQ(text_input_editor(hex)->text(), "#FF0000");
    text_input_editor(hex)->clear();
    h.type_text("0EA5E9");
    h.key("Enter");
    h.settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, SliderPhase::Final);
    // The hex form ends in two digits for alpha, so only the # and the six colour digits are
    // compared.
    EXPECT_EQ(hsla_to_rgba(seen[0].first).hex().substr(0, 7), "#0ea5e9");

    seen.clear();
    const QRectF area = h.rect(h.find(by_class(COLOUR_AREA_CLASS)));
    // Both ends lie slightly inside the area, so the press starts on it and the release ends near
    // full saturation and lowest brightness.
    h.drag(area.topLeft() + QPointF(5, 5), QPointF(area.right() - 1, area.bottom() - 1), 10);
    h.settle();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().second, SliderPhase::Live);
    EXPECT_EQ(seen.back().second, SliderPhase::Final);
    // Dragged to the bottom right: full saturation, almost no brightness: nearly black.
    EXPECT_LT(seen.back().first.l, 0.01f);
    seen.clear();
    // A press without movement reports one value, not a live one followed by a final one.
    h.press(area.center());
    EXPECT_EQ(seen.size(), 1u);
    h.press(h.find(by_class(COLOUR_SWATCH_CLASS)));
    ASSERT_EQ(seen.size(), 2u);
    // The second entry belongs to the swatch: its lightness is back at 0.5 whatever the area gave
    // before it.
    EXPECT_NEAR(seen[1].first.l, 0.5f, 1e-5f);
}

}  // namespace
