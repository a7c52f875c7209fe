// Animated values on the fake clock: tweens sampled at frame instants, completions that report
// finished or interrupted (a newer animation, a set, a stop, the last handle dropped, the owner
// disposed), awaiting tasks, subscriptions, and a frame clock that schedules nothing while idle.

#include "framework/ui/animation/animated_value.h"

#include "animation_fixture.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace framework::ui::animation {
namespace {

using namespace std::chrono_literals;

using testing_support::AnimationTest;
using testing_support::last_frame_at_or_before;
using Tween = AnimationTest;
using Interruption = AnimationTest;
using FrameClock = AnimationTest;

// Runs animated values on a fake clock and checks the numbers they show, the outcome their
// completions report and the frames the animation clock asks for. Tween, Interruption and
// FrameClock are three names for one fixture and only group the tests. A test starts an animation,
// moves the time forward and then reads the value, which changes only when a frame runs, so
// expected values belong to the last frame and not to the exact time. Tests that spawn a task also
// call run_until_idle() so that the task gets its turn.
struct TweenCase {
    const char* name;
    Easing easing;
};

// Each case runs from 20 to 120, so the expected value is 20 plus 100 times the eased progress.
// For the linear curve at 10 ms, no frame after the start has run yet at 60 Hz, so the progress is
// 0 and the value is still 20.
TEST_F(Tween, shows_the_eased_value_of_the_last_frame_at_a_table_of_times) {
    const TweenCase cases[] = {{"linear", Easing::linear()},
                               {"ease", Easing::ease()},
                               {"ease-in-out", Easing::ease_in_out()},
                               {"cubic-bezier(0.22, 1, 0.36, 1)", Easing::cubic_bezier(0.22F, 1.0F, 0.36F, 1.0F)},
                               {"steps(4)", Easing::steps(4)}};
    const tasks::Duration duration = 1000ms;
    for (const TweenCase& c : cases) {
        auto value = create_animated_value(20.0F);
        const tasks::Instant start = clock.now();
        Completion done = value.tween(120.0F, duration, c.easing);
        for (const auto at : {0ms, 10ms, 100ms, 250ms, 500ms, 750ms, 990ms}) {
            // Advances to a time counted from the start, not by a step, so the entries of the
            // table do not add up.
            clock.advance_to(start + at);
            const tasks::Duration frame = last_frame_at_or_before(at);
            const double expected = 20.0 + 100.0 * c.easing.apply(seconds(frame) / seconds(duration));
            EXPECT_NEAR(value.current(), expected, 1e-3) << c.name << " at " << at.count() << " ms";
            EXPECT_FALSE(done.is_done());
        }
        // The end may fall between two frames. One more interval makes sure that the frame which
        // lands on or after it has run.
        clock.advance_to(start + duration + AnimationClock::FRAME_INTERVAL);
        EXPECT_EQ(value.current(), 120.0F) << c.name;
        EXPECT_EQ(done.outcome(), AnimationOutcome::Finished) << c.name;
    }
}

TEST_F(Tween, holds_its_value_through_the_delay_and_asks_no_frame_before_it_ends) {
    auto value = create_animated_value(0.0F);
    const tasks::Instant start = clock.now();
    // The delay of 500 ms comes before the 100 ms of movement: nothing has moved at 499 ms, 550 ms
    // is about halfway, and by 700 ms the tween is over.
    value.tween(1.0F, 100ms, Easing::linear(), 500ms);
    clock.advance_to(start + 499ms);
    EXPECT_EQ(value.current(), 0.0F);
    EXPECT_EQ(animations.frames_run(), 0U) << "nothing moves during the delay, so no frame runs";
    clock.advance_to(start + 550ms);
    EXPECT_GT(value.current(), 0.0F);
    EXPECT_LT(value.current(), 1.0F);
    clock.advance_to(start + 700ms);
    EXPECT_EQ(value.current(), 1.0F);
}

TEST_F(Tween, without_duration_or_delay_jumps_and_finishes_at_once) {
    auto value = create_animated_value(3.0F);
    // The outcome is read straight from the returned completion, with no time passing, so the jump
    // must happen inside the call.
    EXPECT_EQ(value.tween(9.0F, 0ms).outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 9.0F);
    EXPECT_EQ(animations.frames_scheduled(), 0U);
}

TEST_F(Interruption, a_newer_tween_interrupts_the_older_one_and_starts_where_it_was) {
    auto value = create_animated_value(0.0F);
    Completion older = value.tween(100.0F, 1000ms, Easing::linear());
    advance(500ms);
    const float midway = value.current();
    // Half of a linear run to 100 is about 50, less up to one frame. The limit of 40 leaves room
    // for that.
    ASSERT_GT(midway, 40.0F);

    Completion newer = value.tween(0.0F, 200ms, Easing::linear());
    EXPECT_EQ(older.outcome(), AnimationOutcome::Interrupted);
    EXPECT_FALSE(newer.is_done());
    // One frame of about 17 ms out of 200 covers some 8 percent of the way down, from about 50 to
    // about 46. Starting from the older target of 100 would break the first check, and starting
    // from 0 the second.
    advance(AnimationClock::FRAME_INTERVAL);
    EXPECT_LT(value.current(), midway) << "the newer tween starts from the value shown";
    EXPECT_GT(value.current(), 40.0F);
    advance(300ms);
    EXPECT_EQ(newer.outcome(), AnimationOutcome::Finished);
    EXPECT_EQ(value.current(), 0.0F);
}

TEST_F(Interruption, set_and_stop_interrupt_the_running_animation) {
    auto value = create_animated_value(0.0F);
    Completion first = value.tween(100.0F, 1000ms);
    advance(100ms);
    value.set(7.0F);
    EXPECT_EQ(first.outcome(), AnimationOutcome::Interrupted);
    EXPECT_EQ(value.current(), 7.0F);
    EXPECT_FALSE(value.is_animating());

    Completion second = value.spring(50.0F, Spring{223.80057, 25.731142, 1.0});
    advance(100ms);
    const float held = value.current();
    value.stop();
    EXPECT_EQ(second.outcome(), AnimationOutcome::Interrupted);
    // A full second passes after the stop, so an animation that was still running would show up as
    // a changed value.
    advance(1s);
    EXPECT_EQ(value.current(), held) << "stop holds the value where it was";
}

TEST_F(Interruption, dropping_the_last_handle_interrupts) {
    // Lives outside the block so that the outcome can be read after the value is gone. Holding a
    // completion does not keep its value alive.
    Completion done;
    {
        auto value = create_animated_value(0.0F);
        auto copy = value;
        done = value.tween(1.0F, 1000ms);
        advance(100ms);
        // Gives up one of two handles. The animation goes on until copy leaves the block as well.
        value = {};
        EXPECT_FALSE(done.is_done()) << "a copy still holds the value";
    }
    EXPECT_EQ(done.outcome(), AnimationOutcome::Interrupted);
    EXPECT_EQ(animations.running_count(), 0U);
    EXPECT_FALSE(animations.is_frame_pending());
}

TEST_F(Interruption, disposing_the_owner_interrupts_and_leaves_the_last_value_readable) {
    auto owner = reactive::create_child_owner();
    // The value belongs to this owner although the handle is held by the test, so disposing the
    // owner releases it while a handle still exists.
    auto value = reactive::with_owner(owner, [] { return create_animated_value(0.0F); });
    Completion done = value.tween(1.0F, 1000ms, Easing::linear());
    advance(500ms);
    const float last = value.current();
    owner.dispose();
    EXPECT_EQ(done.outcome(), AnimationOutcome::Interrupted);
    EXPECT_TRUE(value.is_released());
    EXPECT_EQ(value.get(), last) << "reading a released value gives its last number, not a stop";
    EXPECT_EQ(value.tween(0.0F, 100ms).outcome(), AnimationOutcome::Interrupted) << "a released value never animates";
}

TEST_F(Interruption, an_awaiting_task_learns_the_outcome) {
    auto value = create_animated_value(0.0F);
    std::vector<AnimationOutcome> seen;
    tasks::spawn_local([&]() -> tasks::Task<> {
        seen.push_back(co_await value.tween(1.0F, 300ms));
        seen.push_back(co_await value.tween(2.0F, 300ms));
    });
    // Lets the task run up to its first co_await; until then no tween has been started for the
    // clock to move.
    clock.run_until_idle();
    // The first tween ends after about 300 ms and the task then starts the second, which has run
    // for about 100 ms at this point. A further 100 ms leaves it unfinished, so the set() below
    // interrupts it.
    advance(400ms);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0], AnimationOutcome::Finished);
    advance(100ms);
    value.set(5.0F);
    clock.run_until_idle();
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[1], AnimationOutcome::Interrupted);
}

TEST_F(Interruption, a_task_cancelled_while_awaiting_is_forgotten_by_the_completion) {
    auto value = create_animated_value(0.0F);
    bool resumed = false;
    auto task = tasks::spawn_local([&]() -> tasks::Task<> {
        co_await value.tween(1.0F, 300ms);
        resumed = true;
    });
    clock.run_until_idle();
    task.cancel();
    advance(400ms);
    EXPECT_FALSE(resumed);
    // Cancelling the task ends only the waiting. The tween carries on without it and reaches its
    // target.
    EXPECT_EQ(value.current(), 1.0F);
}

TEST_F(Interruption, callbacks_run_once_with_the_outcome) {
    auto value = create_animated_value(0.0F);
    std::vector<AnimationOutcome> seen;
    Completion done = value.tween(1.0F, 100ms);
    done.on_done([&](AnimationOutcome outcome) { seen.push_back(outcome); });
    advance(200ms);
    // The tween has already finished, so this set must not call the callback a second time or
    // report an interruption.
    value.set(0.0F);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0], AnimationOutcome::Finished);
    done.on_done([&](AnimationOutcome outcome) { seen.push_back(outcome); });
    EXPECT_EQ(seen.size(), 2U) << "a callback on a resolved completion runs at once";
}

TEST_F(FrameClock, schedules_no_frame_while_idle_and_stops_when_the_last_animation_ends) {
    auto value = create_animated_value(0.0F);
    value.set(1.0F);
    advance(1s);
    EXPECT_EQ(animations.frames_scheduled(), 0U);
    EXPECT_FALSE(animations.is_frame_pending());

    value.tween(0.0F, 100ms);
    EXPECT_TRUE(animations.is_frame_pending());
    advance(1s);
    // The count only grows, so it is kept here to show that the five idle seconds below add
    // nothing to it.
    const auto after_tween = animations.frames_scheduled();
    // 100 ms at 60 Hz: six frames plus the one that lands on the end.
    EXPECT_GE(after_tween, 6U);
    EXPECT_LE(after_tween, 8U);
    EXPECT_FALSE(animations.is_frame_pending());
    advance(5s);
    EXPECT_EQ(animations.frames_scheduled(), after_tween);

    value.tween(1.0F, 1000ms);
    advance(50ms);
    value.set(0.5F);
    EXPECT_FALSE(animations.is_frame_pending()) << "a set that ends the last animation drops its frame";
    // With the frame dropped, nothing is left waiting in the executor either, so an idle program
    // is not woken.
    EXPECT_EQ(executor.next_deadline(), std::nullopt);
}

TEST_F(FrameClock, one_frame_serves_every_running_value) {
    std::vector<AnimatedValue> values;
    for (int i = 0; i < 20; ++i) {
        // The handles are kept in the vector because dropping the last handle of a value would
        // interrupt its tween.
        values.push_back(create_animated_value(0.0F));
        values.back().tween(1.0F, 160ms);
    }
    advance(1s);
    // 160 ms at 60 Hz take about ten frames. If each of the twenty values asked for its own, the
    // count would be near two hundred.
    EXPECT_LE(animations.frames_scheduled(), 12U);
    for (const auto& value : values)
        EXPECT_EQ(value.current(), 1.0F);
}

TEST_F(FrameClock, reading_subscribes_and_each_frame_wakes_the_reader_once) {
    auto value = create_animated_value(0.0F);
    std::vector<float> seen;
    // The effect runs once when it is created, before the tween starts, which gives the leading 0
    // and the extra one in the count below.
    reactive::create_effect([&] { seen.push_back(value.get()); });
    value.tween(1.0F, 100ms, Easing::linear());
    advance(1s);
    ASSERT_GE(seen.size(), 6U);
    EXPECT_EQ(seen.front(), 0.0F);
    EXPECT_EQ(seen.back(), 1.0F);
    EXPECT_EQ(seen.size(), animations.frames_run() + 1) << "one run per frame, and the first";
    // Each value must be greater than the one before, so no frame woke the reader without a new
    // number to show.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
}

}  // namespace
}  // namespace framework::ui::animation
