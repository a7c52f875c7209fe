// Keyframe sequences and the reduced-motion flag: endless loops keep turning, finite ones end on their
// last keyframe, and under reduced motion loops do not run, tweens and springs end at once, and a flag
// turning on stops what is running.

#include "framework/ui/animation/keyframes.h"

#include "animation_fixture.h"
#include "framework/reactive/signal.h"
#include "framework/ui/animation/animated_value.h"

#include <gtest/gtest.h>

namespace framework::ui::animation {
namespace {

using namespace std::chrono_literals;

using testing_support::AnimationTest;
using testing_support::last_frame_at_or_before;
using Loops = AnimationTest;
using ReducedMotion = AnimationTest;

// One turn per 900 ms, linear, for ever: a spinner.
Keyframes spinner() {
    // The explicit start value makes a pass run from 0 to 360 again instead of going on from 360,
    // where the second pass would have nothing left to turn.
    return {0.0F, {{360.0F, 900ms, Easing::linear()}}, Repeat::endlessly()};
}

// 1 → 0.3 → 1 with ease-in-out, 900 ms each way: a breathing dot.
Keyframes pulse(Repeat repeat) {
    // With no start value the first pass leaves from whatever the value shows, and a later pass
    // leaves from the last keyframe, 1.0.
    return {std::nullopt, {{0.3F, 900ms, Easing::ease_in_out()}, {1.0F, 900ms, Easing::ease_in_out()}}, repeat};
}

TEST_F(Loops, an_endless_turn_starts_again_from_its_start_value_each_pass) {
    auto angle = create_animated_value(0.0F);
    const tasks::Instant start = clock.now();
    Completion done = angle.play(spinner());
    for (int pass = 0; pass < 3; ++pass) {
        // Half a turn into the pass, so the angle should be near 180 each time. The target
        // instants are counted from start, not from the previous step.
        const tasks::Duration at = pass * 900ms + 450ms;
        clock.advance_to(start + at);
        // The value moves on frames, not continuously, so the expectation uses the last frame's
        // time instead of the clock's. If that frame came at 448 ms into the pass, the angle would
        // be 360 * 0.448 / 0.9 = 179.2 and not 180.
        const tasks::Duration into = last_frame_at_or_before(at) - pass * 900ms;
        EXPECT_NEAR(angle.current(), 360.0 * seconds(into) / 0.9, 1e-2) << "pass " << pass;
    }
    EXPECT_FALSE(done.is_done());
    EXPECT_TRUE(animations.is_frame_pending());
    // An endless loop has no end of its own to reach, so stopping it settles the completion as
    // Interrupted and withdraws the pending frame.
    angle.stop();
    EXPECT_EQ(done.outcome(), AnimationOutcome::Interrupted);
    EXPECT_FALSE(animations.is_frame_pending());
}

TEST_F(Loops, a_sequence_without_a_start_value_chains_from_the_current_value) {
    auto dot = create_animated_value(1.0F);
    const tasks::Instant start = clock.now();
    Completion done = dot.play(pulse(Repeat::count(2)));
    clock.advance_to(start + 900ms);
    // The last frame may come a little before the keyframe's end. Ease-in-out is nearly flat
    // there, so a small tolerance covers the gap.
    EXPECT_NEAR(dot.current(), 0.3F, 0.01F) << "the first keyframe ends at 0.3";
    clock.advance_to(start + 1800ms);
    EXPECT_NEAR(dot.current(), 1.0F, 0.01F);
    clock.advance_to(start + 2700ms);
    EXPECT_NEAR(dot.current(), 0.3F, 0.01F) << "the second pass starts where the first ended";
    EXPECT_FALSE(done.is_done());
    // Two passes of 1800 ms end at 3600 ms, which need not fall on a frame. One more interval
    // guarantees that a frame at or after the end has run, so the final value can be compared
    // exactly.
    clock.advance_to(start + 3600ms + AnimationClock::FRAME_INTERVAL);
    EXPECT_EQ(done.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(dot.current(), 1.0F);
}

TEST_F(Loops, a_start_value_shows_at_once) {
    auto angle = create_animated_value(200.0F);
    angle.play(spinner());
    // The clock has not moved since play(), so the change from 200 to 0 comes from the call itself
    // and not from a first frame.
    EXPECT_EQ(angle.current(), 0.0F);
}

TEST_F(Loops, a_loop_of_zero_length_ends_on_its_last_keyframe_instead_of_spinning) {
    auto value = create_animated_value(0.0F);
    // A pass takes no time here, so stepping through passes until the elapsed time is used up
    // would never end. The call has to settle on 9 before it returns, without a frame.
    Completion done = value.play({std::nullopt, {{4.0F, 0ms}, {9.0F, 0ms}}, Repeat::endlessly()});
    EXPECT_EQ(done.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 9.0F);
    EXPECT_EQ(animations.frames_scheduled(), 0U);
}

TEST_F(ReducedMotion, an_endless_loop_does_not_run_and_no_frame_is_asked) {
    animations.set_reduced_motion_source([] { return true; });
    auto angle = create_animated_value(0.0F);
    Completion done = angle.play(spinner());
    // Two seconds would be more than two turns of the spinner, so an angle still at 0 shows that
    // nothing ran.
    advance(2s);
    EXPECT_EQ(angle.current(), 0.0F);
    EXPECT_EQ(done.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(animations.frames_scheduled(), 0U);

    auto dot = create_animated_value(1.0F);
    dot.play(pulse(Repeat::endlessly()));
    EXPECT_EQ(dot.current(), 1.0F) << "a loop without a start value rests where it was";
}

TEST_F(ReducedMotion, tweens_springs_and_finite_sequences_end_at_once) {
    animations.set_reduced_motion_source([] { return true; });
    auto value = create_animated_value(0.0F);
    // The outcome is read straight from the returned completion with no clock step, so the 120 ms
    // delay is skipped along with the duration. The same value is then reused: it goes from 0 to
    // 1, then to 110, then to 1, the last keyframe of the pulse.
    EXPECT_EQ(value.tween(1.0F, 360ms, Easing::ease(), 120ms).outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 1.0F);
    EXPECT_EQ(value.spring(110.0F, Spring{223.80057, 25.731142, 1.0}).outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 110.0F);
    EXPECT_EQ(value.play(pulse(Repeat::count(3))).outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 1.0F);
    EXPECT_EQ(animations.frames_scheduled(), 0U);
}

TEST_F(ReducedMotion, turning_on_ends_running_animations_and_turning_off_lets_new_ones_run) {
    auto flag = reactive::create_signal(false);
    // The source reads a signal, which lets the clock react when the flag changes rather than at
    // the next animation or frame.
    animations.set_reduced_motion_source([flag] { return flag.get(); });
    auto angle = create_animated_value(0.0F);
    auto fade = create_animated_value(0.0F);
    Completion spin = angle.play(spinner());
    Completion fade_in = fade.tween(1.0F, 1000ms);
    advance(300ms);
    // The check for 0 further down means something only if the loop has moved by now. After 300 of
    // 900 ms the angle is near 120.
    ASSERT_GT(angle.current(), 0.0F);

    // Setting the flag does all the work, as the clock stays put until the checks are done. Both
    // animations report Finished but rest at opposite ends: the loop at its start, the tween at
    // its target.
    flag.set(true);
    EXPECT_TRUE(animations.reduced_motion());
    EXPECT_EQ(spin.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(angle.current(), 0.0F) << "the loop goes back to its start";
    EXPECT_EQ(fade_in.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(fade.current(), 1.0F) << "the tween shows its end";
    EXPECT_FALSE(animations.is_frame_pending());

    flag.set(false);
    Completion again = angle.play(spinner());
    advance(300ms);
    EXPECT_GT(angle.current(), 0.0F);
    EXPECT_FALSE(again.is_done());
}

}  // namespace
}  // namespace framework::ui::animation
