#pragma once
// Playback: one running animation of one value (a tween, a spring or a keyframe sequence), sampled at
// frame instants. Each kind is a pure function of the time since it started, so a late frame shows the
// right value and tests can compare against the exact curves.
// Internal to the animation library; engine thread (a plain value).

#include "framework/tasks/clock.h"
#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/keyframes.h"
#include "framework/ui/animation/spring.h"

#include <optional>
#include <variant>

namespace framework::ui::animation::detail {

struct Sample {
    float value = 0;
    float velocity = 0;  // units per second
    bool done = false;
};

struct TweenPlayback {
    float from;
    float to;
    tasks::Instant start;  // after the delay
    tasks::Duration duration;
    Easing easing;
};

struct SpringPlayback {
    float target;
    tasks::Instant start;
    SpringCurve curve;
};

struct KeyframesPlayback {
    float first_from;  // the value when the sequence was requested
    Keyframes keyframes;
    tasks::Instant start;
    tasks::Duration pass;  // one pass through every keyframe
};

using PlaybackKind = std::variant<TweenPlayback, SpringPlayback, KeyframesPlayback>;

class Playback {
public:
    explicit Playback(PlaybackKind kind) : m_kind(std::move(kind)) {}

    Sample sample(tasks::Instant now) const;
    // Where the value rests when motion is reduced: the end of a tween, the target of a spring, the
    // last keyframe of a finite sequence, and the start of an endless one (its `from`, else the value it
    // was started from), since an endless loop has no end to jump to.
    float rest_value() const;
    // No visible change happens before this instant (a tween's delay).
    tasks::Instant first_change() const;
    bool is_endless() const;

private:
    PlaybackKind m_kind;
};

// A spring counts as settled once it is this close to its target and this slow: a thousandth of a unit
// (pixel, degree or opacity) does not show.
inline constexpr double SPRING_REST_DISTANCE = 1e-3;
inline constexpr double SPRING_REST_SPEED = 1e-2;
// A spring without damping would ring for ever: it is stopped at its target after this long.
inline constexpr double SPRING_MAX_SECONDS = 30.0;

}  // namespace framework::ui::animation::detail
