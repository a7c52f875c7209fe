/*
 * Builds the spinner as an empty round box whose rotation follows an animated value. The value is
 * created first, set turning only when an animation clock exists and motion is not reduced, and
 * then bound to the box in either case. Both conditions are read once, during the build, so a
 * later change of the motion setting does not start or stop a spinner that already exists.
 */
#include "kit/controls/loading_indicator.h"

#include "framework/i18n/translate.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/animation/keyframes.h"
#include "framework/ui/element/animated_style.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/motion_helpers.h"

namespace tolvex::kit {

namespace fw = framework;
namespace anim = framework::ui::animation;
using fw::ui::style;

namespace {

// Used for the whole border and again for its top edge, so the coloured arc is as thick as the
// rest of the ring.
constexpr float RING_PX = 2.0f;
constexpr float FULL_TURN_DEGREES = 360.0f;

}  // namespace

fw::ui::Element loading_indicator(float size) {
    // Starts at 0 degrees and stays there if no animation is played, so the still spinner shows
    // its coloured arc at the top.
    const anim::AnimatedValue rotation = anim::create_animated_value(0.0f);
    // Without an animation clock nothing can turn; with reduced motion nothing should.
    if (anim::AnimationClock::try_current() != nullptr && !reduced_motion()) {
        anim::Keyframes turn;
        // One turn runs from 0 to 360 degrees, and since both ends look the same, the jump back at
        // each repeat can't be seen. Linear easing keeps the speed even across that seam: with 900
        // ms a turn, the ring is at 90 degrees after 225 ms. An easing that slowed at the ends
        // would make it hesitate once every turn.
        turn.from = 0.0f;
        turn.frames = {{FULL_TURN_DEGREES, LOADING_TURN, anim::Easing::linear()}};
        turn.repeat = anim::Repeat::endlessly();
        (void)rotation.play(std::move(turn));
    }
    // Equal sides and a radius far beyond half of them make the box a circle, and the zero shrink
    // factor stops a tight row from flattening it into an oval. The top border is set after the
    // general one because it replaces that one's colour on a single edge; with one colour all
    // round, the turning would not be visible.
    return fw::ui::box(style()
                           .size(size, size)
                           .shrink(0)
                           .radius(9999)
                           .border(RING_PX, fw::ui::token("muted"))
                           .border_top(RING_PX, fw::ui::token("primary")))
        .class_name(LOADING_INDICATOR_CLASS)
        .label(fw::i18n::tr("common.loading"))
        .animated(fw::ui::AnimatedProperty::Rotate, rotation);
}

}  // namespace tolvex::kit
