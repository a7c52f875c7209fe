/*
 * Creates an animated value for each motion channel and starts a tween on those the spec names,
 * joining their completions into one; the other channels are created at their rest value.
 */
#include "framework/ui/animation/motion.h"

#include <vector>

namespace framework::ui::animation {

float motion_rest_value(MotionChannel channel) {
    switch (channel) {
        case MotionChannel::Opacity:
        case MotionChannel::Scale:
        case MotionChannel::ScaleX:
        case MotionChannel::ScaleY:
            return 1.0F;
        default:
            return 0.0F;
    }
}

MotionSpec& MotionSpec::tween(MotionChannel channel, float from, float to) {
    const auto index = static_cast<std::size_t>(channel);
    // A channel outside the array is ignored and the spec stays as it was.
    if (index < MOTION_CHANNEL_COUNT)
        tweens[index] = MotionTween{from, to};
    return *this;
}

RunningMotion start_motion(const MotionSpec& spec) {
    RunningMotion motion;
    std::vector<Completion> parts;
    for (std::size_t i = 0; i < MOTION_CHANNEL_COUNT; ++i) {
        const auto channel = static_cast<MotionChannel>(i);
        const auto& tween = spec.tweens[i];
        motion.m_channels[i] = create_animated_value(tween ? tween->from : motion_rest_value(channel));
        if (tween)
            parts.push_back(motion.m_channels[i].tween(tween->to, spec.duration, spec.easing, spec.delay));
    }
    // Without tweens the list is empty, and when_all gives a completion that is already finished.
    motion.m_completion = when_all(parts);
    return motion;
}

}  // namespace framework::ui::animation
