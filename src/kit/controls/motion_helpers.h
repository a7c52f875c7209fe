#pragma once
// Entrance motions of the control kit's views, and the reduced-motion preference they and the button
// looks read. Every entrance eases with cubic-bezier(0.22, 1, 0.36, 1), plays once when its element is
// built and ends at rest (opacity 1, no offset, scale 1); with reduced motion it shows its end at once.
// Engine thread only; a motion's values belong to the owner current when it is played.

#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/values.h"

#include <chrono>

namespace tolvex::kit {

// The control kit's one curve, for motions and style transitions alike.
framework::ui::animation::Easing entrance_easing();
// The same curve as transition data: `properties` over `duration_ms` ("all" for a control's look).
framework::ui::TransitionData entrance_transition(const char* properties, float duration_ms);

// An entrance: the element fades in from transparent and, where given, moves in from an offset and a
// scale, on the kit's curve. Only the channels that start away from rest are animated.
struct Entrance {
    std::chrono::milliseconds duration{360};
    std::chrono::milliseconds delay{0};
    float from_x = 0.0f;  // px; negative starts to the left
    float from_y = 0.0f;  // px; positive starts below
    float from_scale = 1.0f;
};
// The entrance as a motion, for an element that plays it itself (Element::motion).
[[nodiscard]] framework::ui::animation::MotionSpec entrance_motion(const Entrance& entrance);
// play_motion(element, entrance_motion(entrance)).
framework::ui::Element& play_entrance(framework::ui::Element& element, const Entrance& entrance);

// The environment's reduced-motion preference as the animation clock holds it now (untracked). Without an
// animation clock nothing can move, so nothing is reduced either: false.
bool reduced_motion();

// Starts the motion now and binds the element's opacity, translation, rotation and uniform scale to it.
// Without an animation clock the element shows its rest values at once. (The element tree has no
// rotation about an axis in depth and no scale of one axis: those channels are not drawn.)
framework::ui::Element& play_motion(framework::ui::Element& element, const framework::ui::animation::MotionSpec& spec);

}  // namespace tolvex::kit
