/*
 * Turns an Entrance into a motion spec and ties a running motion's values to an element's style.
 * play_entrance joins the two halves: entrance_motion decides which channels get a tween, then
 * play_motion starts the spec and binds just those channels. One set of four curve numbers feeds
 * both the easing and the transition data, so motions and style transitions keep the same curve.
 */
#include "kit/controls/motion_helpers.h"

#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/style/style.h"

#include <cstddef>

namespace tolvex::kit {

namespace fw = framework;
namespace anim = framework::ui::animation;

namespace {
constexpr float ENTRANCE_BEZIER[4] = {0.22f, 1.0f, 0.36f, 1.0f};
}  // namespace

anim::Easing entrance_easing() {
    return anim::Easing::cubic_bezier(ENTRANCE_BEZIER[0], ENTRANCE_BEZIER[1], ENTRANCE_BEZIER[2], ENTRANCE_BEZIER[3]);
}

fw::ui::TransitionData entrance_transition(const char* properties, float duration_ms) {
    fw::ui::TransitionData data;
    data.properties = {properties};
    data.duration_ms = duration_ms;
    for (std::size_t i = 0; i < 4; ++i)
        data.bezier[i] = ENTRANCE_BEZIER[i];
    return data;
}

anim::MotionSpec entrance_motion(const Entrance& entrance) {
    anim::MotionSpec spec;
    spec.easing = entrance_easing();
    spec.duration = entrance.duration;
    spec.delay = entrance.delay;
    spec.tween(anim::MotionChannel::Opacity, 0.0f, 1.0f);
    if (entrance.from_x != 0.0f)
        spec.tween(anim::MotionChannel::X, entrance.from_x, 0.0f);
    if (entrance.from_y != 0.0f)
        spec.tween(anim::MotionChannel::Y, entrance.from_y, 0.0f);
    if (entrance.from_scale != 1.0f)
        spec.tween(anim::MotionChannel::Scale, entrance.from_scale, 1.0f);
    return spec;
}

fw::ui::Element& play_entrance(fw::ui::Element& element, const Entrance& entrance) {
    return play_motion(element, entrance_motion(entrance));
}

bool reduced_motion() {
    const auto* clock = anim::AnimationClock::try_current();
    return clock != nullptr && clock->reduced_motion();
}

fw::ui::Element& play_motion(fw::ui::Element& element, const anim::MotionSpec& spec) {
    if (anim::AnimationClock::try_current() == nullptr)
        return element;
    const anim::RunningMotion motion = anim::start_motion(spec);
    // The tweens are indexed by the channel's numeric value; an empty slot means the motion leaves
    // that channel alone.
    auto tweened = [&spec](anim::MotionChannel channel) {
        return spec.tweens[static_cast<std::size_t>(channel)].has_value();
    };
    // The returned closure holds its own channel value, because the style reads it after this call
    // has returned.
    auto bound = [&motion](anim::MotionChannel channel) {
        return [value = motion.channel(channel)] { return value.get(); };
    };
    fw::ui::Style binding;
    if (tweened(anim::MotionChannel::Opacity))
        binding.opacity(bound(anim::MotionChannel::Opacity));
    if (tweened(anim::MotionChannel::X))
        binding.translate_x(bound(anim::MotionChannel::X));
    if (tweened(anim::MotionChannel::Y))
        binding.translate_y(bound(anim::MotionChannel::Y));
    if (tweened(anim::MotionChannel::Rotate))
        binding.rotate(bound(anim::MotionChannel::Rotate));
    if (tweened(anim::MotionChannel::Scale))
        binding.scale(bound(anim::MotionChannel::Scale));
    // A spec that tweens none of the five channels above leaves the element's style untouched.
    if (!binding.empty())
        element.style(binding);
    return element;
}

}  // namespace tolvex::kit
