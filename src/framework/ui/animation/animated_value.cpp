/*
 * Carries out the operations of AnimatedValue handles on a ValueState they share. Each request is
 * checked first, then either jumps the value or hands a Playback to ValueState::start(), which
 * registers the state with the AnimationClock and returns a Completion. Every way of ending a
 * playback goes through end_playback(), which gives the old Completion back to its caller; the
 * caller resolves it only after the state is consistent again.
 */
#include "framework/ui/animation/animated_value.h"

#include "framework/core/fatal.h"
#include "framework/reactive/owner.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/animation/value_state.h"

#include <cmath>
#include <utility>

namespace framework::ui::animation {

namespace detail {

ValueState::~ValueState() {
    // The last handle is gone: whoever waits learns that the animation will not finish.
    end_playback().resolve(AnimationOutcome::Interrupted);
}

// The plain number is stored before the signal is set, so code that the signal wakes already sees
// it through current(). A signal that is no longer alive is skipped while the number still moves
// on.
void ValueState::show(float value) {
    current = value;
    if (!released && signal.is_alive())
        signal.set(value);
}

// Leaves the value at rest and passes the unfinished completion to the caller instead of resolving
// it here, so that the caller can finish its own changes first. With nothing running it returns an
// empty completion, which callers resolve without checking.
Completion ValueState::end_playback() {
    if (!playback)
        return {};
    playback.reset();
    velocity = 0;
    // A plain pointer is passed because the destructor also comes through here, when
    // shared_from_this() can no longer be used.
    if (clock)
        clock->remove_running(this);
    clock = nullptr;
    return std::exchange(completion, {});
}

// The playback must be built before this call, since end_playback() sets the velocity to zero and
// a spring may need it.
Completion ValueState::start(Playback next) {
    Completion previous = end_playback();
    playback.emplace(std::move(next));
    completion = Completion::pending();
    // A copy kept for the caller: should code waiting on the previous animation start yet another
    // one, the member is replaced but this result still belongs to this animation.
    Completion started = completion;
    AnimationClock::current().add_running(shared_from_this());
    previous.resolve(AnimationOutcome::Interrupted);
    return started;
}

void ValueState::release() {
    if (released)
        return;
    Completion running = end_playback();
    // Set before the completion is resolved, so whoever reacts by starting a new animation is
    // already refused.
    released = true;
    signal = {};
    running.resolve(AnimationOutcome::Interrupted);
}

}  // namespace detail

namespace {

// Both conditions are needed: a value passing through the target at speed is near it but not at
// rest.
bool is_at_rest(const detail::ValueState& state, float target, float speed) {
    return std::abs(static_cast<double>(state.current) - target) < detail::SPRING_REST_DISTANCE &&
           std::abs(speed) < detail::SPRING_REST_SPEED;
}

// Ends whatever runs and shows value at once; the animation asked for counts as finished.
Completion jump(detail::ValueState& state, float value) {
    // The order matters: the old completion is resolved after the new value is in place, so those
    // waiting on it do not find the old number.
    Completion previous = state.end_playback();
    state.show(value);
    previous.resolve(AnimationOutcome::Interrupted);
    return Completion::resolved(AnimationOutcome::Finished);
}

}  // namespace

detail::ValueState& AnimatedValue::state() const {
    if (!m_state)
        core::fatal(EMPTY_ANIMATED_VALUE_MESSAGE);
    return *m_state;
}

// Once the signal is gone there is nothing to subscribe to, and the last number is returned as a
// plain read.
float AnimatedValue::get() const {
    auto& s = state();
    if (!s.released && s.signal.is_alive())
        return s.signal.get();
    return s.current;
}

float AnimatedValue::current() const {
    return state().current;
}
float AnimatedValue::velocity() const {
    return state().velocity;
}
bool AnimatedValue::is_animating() const {
    return state().playback.has_value();
}
bool AnimatedValue::is_released() const {
    return state().released;
}

void AnimatedValue::set(float value) const {
    auto& s = state();
    if (!std::isfinite(value))
        return;
    jump(s, value);
}

void AnimatedValue::stop() const {
    // The number is left untouched, but the velocity drops to zero, so a later spring starts from
    // standstill unless it is given a velocity.
    state().end_playback().resolve(AnimationOutcome::Interrupted);
}

Completion AnimatedValue::tween(float to, tasks::Duration duration, Easing easing, tasks::Duration delay) const {
    auto& s = state();
    if (!std::isfinite(to) || s.released)
        return Completion::resolved(AnimationOutcome::Interrupted);
    AnimationClock& clock = AnimationClock::current();
    // Negative times count as zero, so a duration of -50 ms with no delay jumps. A zero duration
    // with a 200 ms delay does not: it still becomes a playback.
    duration = std::max(duration, tasks::Duration::zero());
    delay = std::max(delay, tasks::Duration::zero());
    if (clock.reduced_motion() || (duration == tasks::Duration::zero() && delay == tasks::Duration::zero()))
        return jump(s, to);
    // The starting number is taken now, while the start time lies ahead by the delay.
    return s.start(detail::Playback(detail::TweenPlayback{s.current, to, clock.now() + delay, duration, easing}));
}

Completion AnimatedValue::spring(float to, const Spring& spring, std::optional<float> initial_velocity) const {
    auto& s = state();
    if (!std::isfinite(to) || s.released)
        return Completion::resolved(AnimationOutcome::Interrupted);
    AnimationClock& clock = AnimationClock::current();
    // Read here, before start() clears it, which is how a running animation's speed carries over.
    // A non-finite initial velocity is treated as if none had been given.
    const float v0 = initial_velocity && std::isfinite(*initial_velocity) ? *initial_velocity : s.velocity;
    if (clock.reduced_motion() || !spring.is_valid() || is_at_rest(s, to, v0))
        return jump(s, to);
    // The curve works with the displacement from the target: going from 20 to 100 starts at -80.
    const double x0 = static_cast<double>(s.current) - to;
    return s.start(detail::Playback(detail::SpringPlayback{to, clock.now(), SpringCurve(spring, x0, v0)}));
}

Completion AnimatedValue::play(Keyframes keyframes) const {
    auto& s = state();
    if (s.released)
        return Completion::resolved(AnimationOutcome::Interrupted);
    AnimationClock& clock = AnimationClock::current();
    // A start value that is not finite is dropped, leaving the sequence without one; frames with
    // such targets are removed next.
    if (keyframes.from && !std::isfinite(*keyframes.from))
        keyframes.from.reset();
    std::erase_if(keyframes.frames, [](const Keyframe& frame) { return !std::isfinite(frame.to); });
    // Total length of one run through the frames, with negative durations counted as zero: 100,
    // -20 and 200 ms give 300 ms. If no frames remain it is zero, and the value jumps.
    tasks::Duration pass{};
    for (Keyframe& frame : keyframes.frames) {
        frame.duration = std::max(frame.duration, tasks::Duration::zero());
        pass += frame.duration;
    }
    // Built before the test below because rest_value(), the number to jump to, comes from the
    // playback itself.
    detail::Playback playback(detail::KeyframesPlayback{s.current, std::move(keyframes), clock.now(), pass});
    if (clock.reduced_motion() || pass == tasks::Duration::zero())
        return jump(s, playback.rest_value());
    // Sampled before the playback is moved into start(), after which the local one must not be
    // read.
    const float first = playback.sample(clock.now()).value;
    Completion started = s.start(std::move(playback));
    // A sequence with a start value shows it at once, not one frame later.
    s.show(first);
    return started;
}

AnimatedValue create_animated_value(float initial, std::source_location where) {
    if (!std::isfinite(initial))
        initial = 0.0F;
    auto state = std::make_shared<detail::ValueState>(initial);
    state->signal = reactive::create_signal(initial, {}, where);
    // The cleanup holds only a weak reference, so the owner does not keep the value alive. If the
    // handles go first, the lock fails and there is nothing left to release.
    std::weak_ptr<detail::ValueState> weak = state;
    reactive::on_cleanup([weak] {
        if (auto alive = weak.lock())
            alive->release();
    });
    return AnimatedValue(std::move(state));
}

}  // namespace framework::ui::animation
