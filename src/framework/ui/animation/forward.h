#pragma once
// Forward declarations of the animation library's types, for headers that only hold or pass them.
// Plain declarations; any thread.

namespace framework::ui::animation {

class Easing;
struct Spring;
class SpringCurve;
struct Keyframe;
struct Keyframes;
struct Repeat;
class Completion;
class AnimatedValue;
class AnimationClock;
struct TransitionSpec;
class ColourTransition;
struct Rgba;
struct MotionSpec;
class RunningMotion;
struct LayoutTransition;
struct LayoutAnimationRequest;
class LayoutAnimationMailbox;

}  // namespace framework::ui::animation
