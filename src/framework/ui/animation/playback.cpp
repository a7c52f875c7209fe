/*
 * Works out what a running animation shows at a given instant. Playback holds one of three kinds
 * in a variant, and std::visit sends each query to the code for that kind. Sampling stores nothing
 * between calls, so instants may be skipped or repeated. Tweens and keyframes share the same
 * easing and slope helpers, while springs take value and speed from their curve. A sample marked
 * done has zero velocity.
 */
#include "framework/ui/animation/playback.h"

#include <chrono>
#include <cmath>

namespace framework::ui::animation::detail {

namespace {

double seconds(tasks::Duration d) {
    return std::chrono::duration<double>(d).count();
}

// The slope of an eased tween, taken over one millisecond before t (after it at the very start):
// good enough to hand a tween's speed over to a spring that takes the value over.
constexpr double SLOPE_STEP = 1e-3;

double eased_value(float from, float to, const Easing& easing, double progress) {
    return from + (static_cast<double>(to) - from) * easing.apply(progress);
}

double tween_velocity(float from, float to, const Easing& easing, double elapsed, double duration) {
    // Zero at and beyond both ends, which also keeps a zero duration out of the divisions below.
    if (duration <= 0.0 || elapsed <= 0.0 || elapsed >= duration)
        return 0.0;
    // At 0.4 ms the window is clamped to 0 to 1 ms; at 50 ms it is 49 to 50 ms.
    const double a = std::max(0.0, elapsed - SLOPE_STEP);
    const double b = a + SLOPE_STEP;
    return (eased_value(from, to, easing, b / duration) - eased_value(from, to, easing, a / duration)) / SLOPE_STEP;
}

Sample sample_tween(const TweenPlayback& tween, tasks::Instant now) {
    if (now < tween.start)
        return {tween.from, 0.0F, false};
    const double elapsed = seconds(now - tween.start);
    const double duration = seconds(tween.duration);
    // Tested before the division, so a tween of zero duration ends at once on its target.
    if (elapsed >= duration)
        return {tween.to, 0.0F, true};
    const double value = eased_value(tween.from, tween.to, tween.easing, elapsed / duration);
    return {static_cast<float>(value),
            static_cast<float>(tween_velocity(tween.from, tween.to, tween.easing, elapsed, duration)), false};
}

Sample sample_spring(const SpringPlayback& spring, tasks::Instant now) {
    const double t = std::max(0.0, seconds(now - spring.start));
    const double x = spring.curve.position(t);
    const double v = spring.curve.velocity(t);
    // Both tests are needed: an oscillating spring crosses its target at speed, and at the top of
    // a swing it is slow but still far away.
    const bool at_rest = std::abs(x) < SPRING_REST_DISTANCE && std::abs(v) < SPRING_REST_SPEED;
    if (at_rest || t >= SPRING_MAX_SECONDS || !std::isfinite(x))
        return {spring.target, 0.0F, true};
    // The curve gives the displacement from the target: with target 100 and x = -20 the value
    // shown is 80.
    return {static_cast<float>(spring.target + x), static_cast<float>(v), false};
}

float pass_start(const KeyframesPlayback& play, std::uint64_t pass) {
    if (play.keyframes.from)
        return *play.keyframes.from;
    // Without a `from`, later passes start where the last keyframe ended: started from 5 with
    // frames to 10 and then 0, pass 0 begins at 5 and pass 1 at 0.
    return pass == 0 ? play.first_from : play.keyframes.frames.back().to;
}

Sample sample_keyframes(const KeyframesPlayback& play, tasks::Instant now) {
    const auto& frames = play.keyframes.frames;
    // A repeat count of 0 still plays once.
    const std::uint64_t passes = std::max<std::uint32_t>(play.keyframes.repeat.times, 1);
    const bool endless = play.keyframes.repeat.endless && play.pass.count() > 0;
    if (frames.empty())
        return {pass_start(play, 0), 0.0F, true};
    if (now < play.start)
        return {play.first_from, 0.0F, false};
    const tasks::Duration elapsed = now - play.start;
    // With a pass of 300 ms, 700 ms elapsed is pass 2, 100 ms in. A zero-length pass cannot be
    // divided by, so it counts as all passes played and ends on the last keyframe.
    const std::uint64_t pass = play.pass.count() > 0 ? static_cast<std::uint64_t>(elapsed / play.pass) : passes;
    if (!endless && pass >= passes)
        return {frames.back().to, 0.0F, true};
    tasks::Duration into = elapsed - play.pass * static_cast<std::int64_t>(pass);
    float from = pass_start(play, pass);
    for (const Keyframe& frame : frames) {
        // With frames of 100 and 200 ms, 100 ms in falls to the second frame at its start, easing
        // from the first frame's end value.
        if (into < frame.duration) {
            const double duration = seconds(frame.duration);
            const double t = seconds(into);
            const double value = eased_value(from, frame.to, frame.easing, t / duration);
            return {static_cast<float>(value),
                    static_cast<float>(tween_velocity(from, frame.to, frame.easing, t, duration)), false};
        }
        into -= frame.duration;
        from = frame.to;
    }
    // Only reached on the boundary of a pass.
    return {frames.back().to, 0.0F, false};
}

}  // namespace

Sample Playback::sample(tasks::Instant now) const {
    return std::visit(
        [now](const auto& kind) -> Sample {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, TweenPlayback>)
                return sample_tween(kind, now);
            else if constexpr (std::is_same_v<T, SpringPlayback>)
                return sample_spring(kind, now);
            else
                return sample_keyframes(kind, now);
        },
        m_kind);
}

float Playback::rest_value() const {
    return std::visit(
        [](const auto& kind) -> float {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, TweenPlayback>) {
                return kind.to;
            } else if constexpr (std::is_same_v<T, SpringPlayback>) {
                return kind.target;
            } else {
                // Must come before back() is reached; pass 0 of an empty sequence needs only
                // `from` or the starting value.
                if (kind.keyframes.frames.empty())
                    return pass_start(kind, 0);
                if (kind.keyframes.repeat.endless && kind.pass.count() > 0)
                    return pass_start(kind, 0);
                return kind.keyframes.frames.back().to;
            }
        },
        m_kind);
}

tasks::Instant Playback::first_change() const {
    return std::visit([](const auto& kind) { return kind.start; }, m_kind);
}

bool Playback::is_endless() const {
    const auto* play = std::get_if<KeyframesPlayback>(&m_kind);
    // The same conditions under which sample_keyframes never reports done; an empty or zero-length
    // sequence finishes even when marked endless.
    return play && play->keyframes.repeat.endless && play->pass.count() > 0 && !play->keyframes.frames.empty();
}

}  // namespace framework::ui::animation::detail
