// Animated values driving element properties: a change repaints without layout or restyle; bindings
// compose (scales multiply, translations add) and hit testing follows them; a motion plays once when
// its element is built (its end values at once under reduced motion); a layout-animation request fades
// in what appears and slides what moved at the next layout change.

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/hit_test.h"

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using namespace std::chrono_literals;

TEST(AnimatedStyle, an_animated_opacity_repaints_without_layout_or_restyle) {
    Harness h({.width = 200, .height = 100});
    h.animations();
    animation::AnimatedValue opacity;
    h.mount([&] {
        opacity = animation::create_animated_value(1);
        return box(style().size(200, 100).background(Rgba::from_rgb(0xffffff)))
            .child(box(style().size(100, 100).background(Rgba::from_rgb(0x000000)))
                       .test_id("fading")
                       .animated(AnimatedProperty::Opacity, opacity));
    });
    EXPECT_EQ(h.pixel(50, 50), QColor(0, 0, 0));
    const auto restyles = h.counters().restyles;
    const auto frames = h.window().last_frame().frames;
    opacity.tween(0, 200ms, animation::Easing::linear());
    h.advance(100ms);
    EXPECT_GT(h.window().last_frame().frames, frames);
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.counters().restyles, restyles);
    // Partway (the last frame at or before 100 ms): between black and white.
    const QColor partway = h.pixel(50, 50);
    EXPECT_GT(partway.red(), 60);
    EXPECT_LT(partway.red(), 200);
    // Only the element's box was repainted.
    EXPECT_LE(h.window().last_frame().painted_bounds.width(), 100);
    h.advance(150ms);
    EXPECT_EQ(h.pixel(50, 50), QColor(255, 255, 255));
    EXPECT_EQ(h.style_of(h.find(by_test_id("fading"))).opacity, 1);  // the style itself is untouched
}

TEST(AnimatedStyle, bindings_compose_with_the_style_and_hit_testing_follows_them) {
    Harness h({.width = 400, .height = 300});
    animation::AnimatedValue scale;
    animation::AnimatedValue pulse;
    animation::AnimatedValue x;
    h.mount([&] {
        scale = animation::create_animated_value(2);
        pulse = animation::create_animated_value(1.5f);
        x = animation::create_animated_value(100);
        return box().child(box(style().size(20, 20).translate_x(10))
                               .test_id("art")
                               .animated(AnimatedProperty::Scale, scale)
                               .animated(AnimatedProperty::Scale, pulse)
                               .animated(AnimatedProperty::TranslateX, x));
    });
    const Element art = h.find(by_test_id("art"));
    // 20 px × 2 × 1.5 = 60 px about the centre (10, 10), moved by 10 + 100.
    EXPECT_EQ(h.rect(art), QRectF(110 + 10 - 30, 10 - 30, 60, 60));
    EXPECT_EQ(hit_test(ElementStore::current(), h.window().root().id(), QPointF(140, 30)), art.id());
    x.set(0);
    h.settle();
    EXPECT_EQ(h.rect(art).left(), 10 + 10 - 30);
    EXPECT_NE(hit_test(ElementStore::current(), h.window().root().id(), QPointF(140, 30)), art.id());
}

TEST(ElementMotion, plays_once_when_its_element_is_built_and_shows_its_end_under_reduced_motion) {
    Harness h({.width = 200, .height = 200});
    h.animations();
    auto shown = reactive::create_signal(false);
    const animation::MotionSpec rise =
        animation::MotionSpec{animation::Easing::cubic_bezier(0.22f, 1, 0.36f, 1), 360ms, 40ms}
            .tween(animation::MotionChannel::Opacity, 0, 1)
            .tween(animation::MotionChannel::Y, 6, 0);
    h.mount([&] {
        return box().child(show_when([=] { return shown.get(); },
                                     [&] { return box(style().size(50, 50)).test_id("row").motion(rise); }));
    });
    shown.set(true);
    h.settle();
    const Element row = h.find(by_test_id("row"));
    EXPECT_EQ(h.rect(row).top(), 6);
    h.advance(40ms + 180ms);
    EXPECT_GT(h.rect(row).top(), 0);
    EXPECT_LT(h.rect(row).top(), 6);
    h.advance(400ms);
    EXPECT_EQ(h.rect(row).top(), 0);
    EXPECT_EQ(animation::AnimationClock::current().running_count(), 0u);

    shown.set(false);
    h.settle();
    h.set_reduced_motion(true);
    shown.set(true);
    h.settle();
    EXPECT_EQ(h.rect(h.find(by_test_id("row"))).top(), 0);
}

TEST(LayoutAnimation, the_next_layout_change_slides_moved_elements_and_fades_in_new_ones) {
    Harness h({.width = 800, .height = 400});
    h.animations();
    auto collapsed = reactive::create_signal(false);
    h.mount([&] {
        return box(style().row().grow(1))
            .child(box(style().width([=] { return collapsed.get() ? 64 : 236; }).shrink(0))
                       .child(show_when([=] { return collapsed.get(); },
                                        [] { return box(style().size(20, 20)).test_id("icon"); })))
            .child(box(style().grow(1)).test_id("page"));
    });
    const Element page = h.find(by_test_id("page"));
    EXPECT_EQ(h.rect(page).left(), 236);
    h.window().request_layout_animation({});
    collapsed.set(true);
    h.settle();
    // Laid out at 64, shown where it was; then it slides over 240 ms.
    EXPECT_EQ(h.rect(page).left(), 236);
    const Element icon = h.find(by_test_id("icon"));
    h.advance(120ms);
    EXPECT_GT(h.rect(page).left(), 64);
    EXPECT_LT(h.rect(page).left(), 236);
    h.advance(200ms);
    EXPECT_EQ(h.rect(page).left(), 64);
    // The icon appeared: it faded in after its delay (120 ms) over 180 ms.
    EXPECT_EQ(effective_opacity(ElementStore::current().node(icon.id())), 1);
    // Without a request, the next change jumps.
    collapsed.set(false);
    h.settle();
    EXPECT_EQ(h.rect(page).left(), 236);
}

}  // namespace
