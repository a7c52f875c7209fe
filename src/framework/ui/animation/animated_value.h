#pragma once
// AnimatedValue: a number that can be set at once or animated (tween, spring, keyframes) on the
// animation clock. Reading it with get() subscribes the running effect or memo like a signal; the
// painter reads current(), which touches nothing reactive. Handles are cheap to copy and share one
// value; starting an animation interrupts the running one, and so do set() and stop().
// The value is released, interrupting its animation, when its last handle is dropped or when the owner
// it was made under is disposed; after that it keeps its last number and animates no more.
// Engine thread only.

#include "framework/tasks/clock.h"
#include "framework/ui/animation/completion.h"
#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/keyframes.h"
#include "framework/ui/animation/spring.h"

#include <memory>
#include <optional>
#include <source_location>

namespace framework::ui::animation {

namespace detail {
struct ValueState;
}  // namespace detail

inline constexpr const char* EMPTY_ANIMATED_VALUE_MESSAGE = "an animated value was used before it was made";

class AnimatedValue {
public:
    // Names no value; using it stops with EMPTY_ANIMATED_VALUE_MESSAGE.
    AnimatedValue() = default;

    // Tracked read: the running effect or memo runs again when the value changes.
    float get() const;
    // Untracked read for painting.
    float current() const;
    // Units per second at the last frame; 0 when at rest.
    float velocity() const;
    bool is_animating() const;
    bool is_released() const;

    // Jumps to value, interrupting a running animation. A non-finite value is refused.
    void set(float value) const;
    // Holds the value where it is, interrupting a running animation.
    void stop() const;

    // Eases from the current value to `to` over duration, after delay. With reduced motion, or with no
    // duration and no delay, the value jumps at once and the completion is already finished.
    // A non-finite target is refused: the value and its animation stay, the completion is interrupted.
    Completion tween(float to, tasks::Duration duration, Easing easing = Easing::ease(),
                     tasks::Duration delay = {}) const;
    // Springs from the current value to `to`. Without an initial velocity the value keeps the speed it
    // has (a spring taking over from a running animation continues smoothly). With reduced motion, an
    // invalid spring, or when already at rest there, it settles at once (finished).
    Completion spring(float to, const Spring& spring, std::optional<float> initial_velocity = std::nullopt) const;
    // Plays a keyframe sequence. An endless one never finishes by itself; under reduced motion it does
    // not run (the value rests at its start) and a finite one jumps to its last keyframe.
    Completion play(Keyframes keyframes) const;

    bool is_valid() const { return static_cast<bool>(m_state); }
    bool operator==(const AnimatedValue&) const = default;

    // For the library.
    explicit AnimatedValue(std::shared_ptr<detail::ValueState> state) : m_state(std::move(state)) {}

private:
    detail::ValueState& state() const;

    std::shared_ptr<detail::ValueState> m_state;
};

// A new value under the current owner, released when that owner is disposed.
AnimatedValue create_animated_value(float initial, std::source_location where = std::source_location::current());

}  // namespace framework::ui::animation
