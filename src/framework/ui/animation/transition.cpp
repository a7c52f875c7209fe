/*
 * Makes values follow a reactive target by running it in an effect: the first result is set
 * directly, later ones start tweens. For a colour only a progress number is animated, and the
 * colour shown is blended from two endpoints kept in a shared state.
 */
#include "framework/ui/animation/transition.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/cell.h"

#include <utility>

namespace framework::ui::animation {

reactive::Effect bind_transition(AnimatedValue value, std::function<float()> target, TransitionSpec spec) {
    auto first = reactive::create_flag_cell(true);
    return reactive::create_effect([value, target = std::move(target), spec, first] {
        // Called outside untrack, so what target reads is what reruns the effect.
        const float next = target();
        reactive::untrack([&] {
            if (first.get()) {
                first.set(false);
                value.set(next);
            } else if (next != value.current() || value.is_animating()) {
                // Also needed when next equals the value shown mid-tween: on the way from 0 to 10,
                // a new target of 5 arriving at 5 must replace the tween, or it would run on to
                // 10.
                value.tween(next, spec.duration, spec.easing, spec.delay);
            }
        });
    });
}

struct ColourTransition::State {
    Rgba from;
    Rgba to;
    AnimatedValue progress;  // 0 at `from`, 1 at `to`
    // Bumped with every new target: progress alone may not change when a jump lands on 1 again.
    reactive::Signal<std::uint64_t> revision;
};

Rgba ColourTransition::get() const {
    // The endpoints are plain fields, so readers learn of their change through this signal.
    m_state->revision.track();
    const float t = m_state->progress.get();
    return lerp_rgba(m_state->from, m_state->to, t);
}

Rgba ColourTransition::current() const {
    return lerp_rgba(m_state->from, m_state->to, m_state->progress.current());
}

bool ColourTransition::is_animating() const {
    return m_state->progress.is_animating();
}

ColourTransition create_colour_transition(std::function<Rgba()> target, TransitionSpec spec) {
    auto state = std::make_shared<ColourTransition::State>();
    state->progress = create_animated_value(1.0F);
    state->revision = reactive::create_signal(std::uint64_t{0});
    auto first = reactive::create_flag_cell(true);
    // The effect holds the state weakly, so it does not keep alive a colour whose handles are all
    // gone.
    std::weak_ptr<ColourTransition::State> weak = state;
    reactive::create_effect([weak, target = std::move(target), spec, first] {
        const Rgba next = target();
        auto s = weak.lock();
        if (!s)
            return;
        reactive::untrack([&] {
            reactive::batch([&] {
                if (first.get()) {
                    first.set(false);
                    s->from = next;
                    s->to = next;
                    s->progress.set(1.0F);
                } else if (next != s->to) {
                    // Blended before `to` and progress are overwritten: a change at progress 0.5
                    // starts from the half-way colour, which progress 0 then shows without a jump.
                    s->from = lerp_rgba(s->from, s->to, s->progress.current());
                    s->to = next;
                    s->progress.set(0.0F);
                    s->progress.tween(1.0F, spec.duration, spec.easing, spec.delay);
                }
                s->revision.set(s->revision.get_untracked() + 1);
            });
        });
    });
    return ColourTransition(std::move(state));
}

}  // namespace framework::ui::animation
