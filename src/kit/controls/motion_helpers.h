#pragma once
// Entrance motions of the control kit's views, and the reduced-motion preference they and the button
// looks read. Every entrance eases with cubic-bezier(0.22, 1, 0.36, 1), plays once when its element is
// built and ends at rest (opacity 1, no offset, scale 1); with reduced motion it shows its end at once.
// Engine thread only; a motion's values belong to the owner current when it is played.

#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/values.h"

namespace tolvex::kit {

// The control kit's one curve, for motions and style transitions alike.
framework::ui::animation::Easing entrance_easing();
// The same curve as transition data: `properties` over `duration_ms` ("all" for a control's look).
framework::ui::TransitionData entrance_transition(const char* properties, float duration_ms);

// The environment's reduced-motion preference as the animation clock holds it now (untracked). Without an
// animation clock nothing can move, so nothing is reduced either: false.
bool reduced_motion();

// Starts the motion now and binds the element's opacity, translation, rotation and uniform scale to it.
// Without an animation clock the element shows its rest values at once. (The element tree has no
// rotation about an axis in depth and no scale of one axis: those channels are not drawn.)
framework::ui::Element& play_motion(framework::ui::Element& element, const framework::ui::animation::MotionSpec& spec);

}  // namespace tolvex::kit
