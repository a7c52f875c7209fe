#pragma once
// Motion: a one-shot animation of an element's nine visual channels (opacity, translation, rotations
// and scales), played once when the element is built: every channel given a tween eases from its start
// to its end value with the motion's easing, duration and delay; the others stay at rest. With reduced
// motion the end values show at once.
// Engine thread only; the running motion's values belong to the owner current when it was started.

#include "framework/tasks/clock.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/completion.h"
#include "framework/ui/animation/easing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace framework::ui::animation {

// Numbered as callers number them.
enum class MotionChannel : std::uint8_t {
    Opacity = 0,
    X = 1,        // translation, px
    Y = 2,        // translation, px
    Rotate = 3,   // degrees, in the plane
    RotateX = 4,  // degrees, about the horizontal axis
    RotateY = 5,  // degrees, about the vertical axis
    Scale = 6,
    ScaleX = 7,
    ScaleY = 8,
};

inline constexpr std::size_t MOTION_CHANNEL_COUNT = 9;

// 1 for opacity and the scales, 0 for the rest.
float motion_rest_value(MotionChannel channel);

struct MotionTween {
    float from = 0;
    float to = 0;

    bool operator==(const MotionTween&) const = default;
};

struct MotionSpec {
    Easing easing = Easing::ease();
    tasks::Duration duration{};
    tasks::Duration delay{};
    std::array<std::optional<MotionTween>, MOTION_CHANNEL_COUNT> tweens;

    // Adds the tween of a channel, or replaces the one it had.
    MotionSpec& tween(MotionChannel channel, float from, float to);

    bool operator==(const MotionSpec&) const = default;
};

class RunningMotion {
public:
    RunningMotion() = default;

    // The channel's value, for the element tree to bind.
    AnimatedValue channel(MotionChannel channel) const { return m_channels[static_cast<std::size_t>(channel)]; }
    // Finished when every tween finished; interrupted when any was taken over or released.
    Completion completion() const { return m_completion; }

private:
    friend RunningMotion start_motion(const MotionSpec& spec);

    std::array<AnimatedValue, MOTION_CHANNEL_COUNT> m_channels;
    Completion m_completion;
};

// Makes the nine values (tweened channels at their start value, the others at rest) and starts the
// tweens now.
RunningMotion start_motion(const MotionSpec& spec);

}  // namespace framework::ui::animation
