#pragma once
// A reactive runtime, a fake clock, the executor it drives and the animation clock on top, as every
// animation test needs them; plus helpers to step the fake clock and to read frame instants.
// Engine thread (the test's thread).

#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/ui/animation/animation_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace framework::ui::animation::testing_support {

using namespace std::chrono_literals;

class AnimationTest : public ::testing::Test {
protected:
    void advance(tasks::Duration by) { clock.advance(by); }
    // Seconds between two instants.
    static double seconds(tasks::Duration d) { return std::chrono::duration<double>(d).count(); }

    reactive::Runtime runtime;
    tasks::FakeClock clock;
    tasks::Executor executor{clock};
    AnimationClock animations;
};

// The instant of the last frame at or before `elapsed` since an animation was started at a moment when
// the frame clock was idle: frames come one interval apart from the start.
inline tasks::Duration last_frame_at_or_before(tasks::Duration elapsed) {
    return AnimationClock::FRAME_INTERVAL * (elapsed / AnimationClock::FRAME_INTERVAL);
}

}  // namespace framework::ui::animation::testing_support
