// Transitions, colour interpolation and motions: a bound source eases its value to each new result,
// colours mix in premultiplied space, and a motion plays its tweened channels once while the others
// stay at rest.

#include "framework/ui/animation/transition.h"

#include "animation_fixture.h"
#include "framework/reactive/signal.h"
#include "framework/ui/animation/layout_animation.h"
#include "framework/ui/animation/motion.h"

#include <gtest/gtest.h>

namespace framework::ui::animation {
namespace {

using namespace std::chrono_literals;

using testing_support::AnimationTest;
using Transition = AnimationTest;
using Motion = AnimationTest;

TEST_F(Transition, shows_the_first_value_at_once_and_eases_to_later_ones) {
    auto source = reactive::create_signal(1.0F);
    auto scale = create_animated_value(0.0F);
    // Binding replaces the 0 the value was created with by the source's first result, 1, without a
    // frame: there is no earlier result to ease from.
    bind_transition(scale, [source] { return source.get(); }, {180ms, Easing::linear()});
    EXPECT_EQ(scale.current(), 1.0F);
    EXPECT_EQ(animations.frames_scheduled(), 0U);

    source.set(1.05F);
    // Halfway through 180 ms of linear easing the scale is near 1.025. The loose bounds allow for
    // the last frame coming a little before 90 ms.
    advance(90ms);
    EXPECT_GT(scale.current(), 1.0F);
    EXPECT_LT(scale.current(), 1.05F);
    source.set(0.94F);
    EXPECT_TRUE(scale.is_animating()) << "a change mid-way turns the value around from where it is";
    // Longer than a whole 180 ms transition, so the value has arrived however far the turn-around
    // had to go.
    advance(300ms);
    EXPECT_EQ(scale.current(), 0.94F);
}

TEST(ColourLerp, interpolates_premultiplied_so_a_fade_from_transparent_keeps_the_target_hue) {
    const Rgba transparent_black{0, 0, 0, 0};
    const Rgba white{1, 1, 1, 1};
    // Premultiplied, the halfway mix is 0.5 in all four channels, and dividing by the alpha of 0.5
    // gives back full white. Mixing the plain channels would give a grey of 0.5 instead.
    EXPECT_EQ(lerp_rgba(transparent_black, white, 0.5F), (Rgba{1, 1, 1, 0.5F}));
    const Rgba red{1, 0, 0, 1};
    const Rgba half_blue{0, 0, 1, 0.5F};
    // Alpha is (1 + 0.5) / 2 = 0.75. Weighted by alpha, red contributes 1 * 0.5 = 0.5 and blue 0.5
    // * 0.5 = 0.25; dividing by 0.75 gives about 0.667 and 0.333.
    const Rgba mid = lerp_rgba(red, half_blue, 0.5F);
    EXPECT_FLOAT_EQ(mid.a, 0.75F);
    EXPECT_FLOAT_EQ(mid.r, 0.5F / 0.75F);
    EXPECT_FLOAT_EQ(mid.b, 0.25F / 0.75F);
    EXPECT_EQ(lerp_rgba(red, half_blue, 0.0F), red);
    EXPECT_EQ(lerp_rgba(red, half_blue, 7.0F), half_blue) << "t is clamped";
}

TEST_F(Transition, a_colour_follows_its_source_through_the_mix) {
    auto theme_dark = reactive::create_signal(false);
    auto colour = create_colour_transition(
        [theme_dark] {
            return theme_dark.get() ? Rgba{0, 0, 0, 1} : Rgba{1, 1, 1, 1};
        },
        {200ms, Easing::linear()});
    EXPECT_EQ(colour.current(), (Rgba{1, 1, 1, 1}));
    std::vector<Rgba> seen;
    // The effect stands in for a reader such as a paint: it subscribes through get() and records a
    // colour on every run. It captures seen by reference, so the vector is declared first.
    reactive::create_effect([&] { seen.push_back(colour.get()); });
    theme_dark.set(true);
    advance(100ms);
    const Rgba mid = colour.current();
    // At 100 of 200 ms a linear fade from white to black is near 0.5; the wide range allows for
    // where the last frame fell.
    EXPECT_GT(mid.r, 0.3F);
    EXPECT_LT(mid.r, 0.7F);
    advance(200ms);
    EXPECT_EQ(colour.current(), (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(seen.back(), (Rgba{0, 0, 0, 1})) << "readers follow every frame";

    animations.set_reduced_motion_source([] { return true; });
    // The clock is not advanced after this, so no frame can deliver the change. The jump itself
    // has to notify the effect.
    theme_dark.set(false);
    EXPECT_EQ(seen.back(), (Rgba{1, 1, 1, 1})) << "a jump under reduced motion still wakes readers";
}

TEST_F(Motion, plays_its_tweens_once_and_leaves_other_channels_at_rest) {
    MotionSpec spec{Easing::cubic_bezier(0.22F, 1.0F, 0.36F, 1.0F), 360ms};
    spec.tween(MotionChannel::Opacity, 0.0F, 1.0F).tween(MotionChannel::Y, 8.0F, 0.0F);
    spec.tween(MotionChannel::Y, 6.0F, 0.0F);  // replaces the earlier y tween
    const RunningMotion motion = start_motion(spec);
    EXPECT_EQ(motion.channel(MotionChannel::Opacity).current(), 0.0F);
    EXPECT_EQ(motion.channel(MotionChannel::Y).current(), 6.0F);
    // Channels without a tween rest at their neutral value: 1 for the scales, 0 for an offset, so
    // they leave the element as it is.
    EXPECT_EQ(motion.channel(MotionChannel::Scale).current(), 1.0F);
    EXPECT_EQ(motion.channel(MotionChannel::X).current(), 0.0F);
    EXPECT_EQ(motion.channel(MotionChannel::ScaleY).current(), 1.0F);
    advance(180ms);
    // This curve is steep at first: at half its time it has already reached about 0.96, so 0.5
    // leaves ample room for frame timing.
    EXPECT_GT(motion.channel(MotionChannel::Opacity).current(), 0.5F);
    EXPECT_FALSE(motion.completion().is_done());
    advance(300ms);
    EXPECT_EQ(motion.completion().outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(motion.channel(MotionChannel::Opacity).current(), 1.0F);
    EXPECT_EQ(motion.channel(MotionChannel::Y).current(), 0.0F);
}

TEST_F(Motion, reports_interrupted_when_a_channel_is_taken_over) {
    MotionSpec spec{Easing::ease(), 360ms};
    spec.tween(MotionChannel::Opacity, 0.0F, 1.0F).tween(MotionChannel::Scale, 0.97F, 1.0F);
    const RunningMotion motion = start_motion(spec);
    advance(100ms);
    // Writing a channel directly counts as taking it over, even though 1.0 is where its tween was
    // heading. Opacity still runs to its end, but one interrupted channel is enough to make the
    // whole motion report Interrupted.
    motion.channel(MotionChannel::Scale).set(1.0F);
    advance(1s);
    EXPECT_EQ(motion.completion().outcome(), AnimationOutcome::Interrupted);
}

TEST_F(Motion, shows_the_end_values_at_once_under_reduced_motion) {
    animations.set_reduced_motion_source([] { return true; });
    MotionSpec spec{Easing::ease(), 360ms, 160ms};
    spec.tween(MotionChannel::Opacity, 0.0F, 1.0F).tween(MotionChannel::Y, 10.0F, 0.0F);
    // The clock never moves in this test, so the end values and the outcome must be in place when
    // start_motion returns, whatever times the spec holds.
    const RunningMotion motion = start_motion(spec);
    EXPECT_EQ(motion.channel(MotionChannel::Opacity).current(), 1.0F);
    EXPECT_EQ(motion.channel(MotionChannel::Y).current(), 0.0F);
    EXPECT_EQ(motion.completion().outcome(), AnimationOutcome::Finished);
}

TEST(LayoutAnimation, a_later_request_replaces_the_pending_one_and_take_empties_the_mailbox) {
    LayoutAnimationMailbox mailbox;
    EXPECT_FALSE(mailbox.take());
    // A default-constructed request carries the standard timings, so these checks pin the defaults
    // that callers get when they set nothing.
    const LayoutAnimationRequest standard;
    EXPECT_EQ(standard.appear.duration, 180ms);
    EXPECT_EQ(standard.appear.delay, 120ms);
    EXPECT_EQ(standard.update.easing, Easing::ease_in_out());
    EXPECT_EQ(standard.disappear.duration, 120ms);
    LayoutAnimationRequest quick;
    quick.update.duration = 100ms;
    mailbox.request(standard);
    // Requests do not queue up or merge: the second overwrites the first whole, so one take()
    // returns quick and leaves nothing pending.
    mailbox.request(quick);
    EXPECT_EQ(mailbox.take(), quick);
    EXPECT_FALSE(mailbox.has_pending());
}

}  // namespace
}  // namespace framework::ui::animation
