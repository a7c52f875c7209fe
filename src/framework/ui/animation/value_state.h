#pragma once
// ValueState: the inside of an AnimatedValue, shared by its handles. The animation clock holds it
// weakly while it animates, so dropping the last handle releases it (and interrupts its animation).
//
// Invariants:
//  1. `current` is the value shown; `signal`, while alive and not released, holds the same number.
//  2. `playback` and `completion` are set together: a running animation always has an unresolved
//     completion, and it is resolved (finished or interrupted) exactly when `playback` is cleared.
//  3. A state with a playback is in its clock's running list (`clock` set); without one it is not.
//  4. Once `released`, it never animates again and its signal is no longer touched.
// Internal to the animation library; engine thread only.

#include "framework/reactive/signal.h"
#include "framework/ui/animation/completion.h"
#include "framework/ui/animation/playback.h"

#include <memory>
#include <optional>

namespace framework::ui::animation {
class AnimationClock;
}  // namespace framework::ui::animation

namespace framework::ui::animation::detail {

struct ValueState : std::enable_shared_from_this<ValueState> {
    explicit ValueState(float initial) : current(initial) {}
    ~ValueState();
    ValueState(const ValueState&) = delete;
    ValueState& operator=(const ValueState&) = delete;

    // Shows value: the plain number and, while it can be read reactively, the signal.
    void show(float value);
    // Ends the running animation, if any, with outcome, leaving the value where it is. Returns the
    // completion to resolve, so callers resolve it after their own state is consistent.
    Completion end_playback();
    // Starts an animation (replacing and interrupting the running one) and returns its completion.
    Completion start(Playback playback);
    // The owner it was made under is gone, or the last handle dropped it.
    void release();

    float current;
    float velocity = 0;
    reactive::Signal<float> signal;
    bool released = false;
    std::optional<Playback> playback;
    Completion completion;
    AnimationClock* clock = nullptr;  // set while registered as running
};

}  // namespace framework::ui::animation::detail
