#pragma once
// The animation library in one include: easings, springs, animated values and their completions, the
// animation clock, keyframes, transitions (colours included), motions and layout animation requests.
// Engine thread only, except the plain records and curves.

#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/animation/colour_lerp.h"
#include "framework/ui/animation/completion.h"
#include "framework/ui/animation/easing.h"
#include "framework/ui/animation/keyframes.h"
#include "framework/ui/animation/layout_animation.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/animation/spring.h"
#include "framework/ui/animation/transition.h"
