#pragma once
// Transitions: a value that eases to the new result of a reactive source whenever the source changes,
// the first result shown at once (a style property bound with a transition). ColourTransition does the
// same for a colour, interpolated in premultiplied space (colour_lerp.h) through one progress value.
// Engine thread only; the effect and the values belong to the owner current at the call.

#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/clock.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/animation/colour_lerp.h"
#include "framework/ui/animation/easing.h"

#include <functional>
#include <memory>

namespace framework::ui::animation {

struct TransitionSpec {
    tasks::Duration duration{};
    Easing easing = Easing::ease();
    tasks::Duration delay{};

    bool operator==(const TransitionSpec&) const = default;
};

// Runs target() in an effect: the first result is set on value at once, each later one is tweened to.
// Disposing the effect (or its owner) ends the binding; the value keeps its number.
reactive::Effect bind_transition(AnimatedValue value, std::function<float()> target, TransitionSpec spec);

class ColourTransition {
public:
    ColourTransition() = default;

    // Tracked read of the colour shown now.
    Rgba get() const;
    // Untracked, for painting.
    Rgba current() const;
    bool is_animating() const;

    // For create_colour_transition.
    struct State;
    explicit ColourTransition(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

// A colour that follows target(): shown at once first, then each new colour is reached from the one
// shown at that moment over the transition.
ColourTransition create_colour_transition(std::function<Rgba()> target, TransitionSpec spec);

}  // namespace framework::ui::animation
