/*
 * Packs a list of keyframes into a play-once sequence without starting it; a caller that wants a
 * loop overwrites the repeat field on the returned value.
 */
#include "pages/player_bar/looping_animation.h"

#include <utility>

namespace tolvex::pages {

framework::ui::animation::Keyframes looping_animation(std::vector<framework::ui::animation::Keyframe> steps,
                                                      std::optional<float> from) {
    framework::ui::animation::Keyframes sequence;
    sequence.from = from;
    sequence.frames = std::move(steps);
    sequence.repeat = framework::ui::animation::Repeat::once();
    return sequence;
}

}  // namespace tolvex::pages
