// Element::animated and Element::motion: animated values wired to the element's paint-time composite.
// Each binding has an effect under the element's owner that reads its value (tracked) and, when the
// composite changed, marks the subtree for repainting: the frame then places and paints it again
// without restyling or laying anything out.

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/motion.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_store.h"

namespace framework::ui {

namespace {

// Translates a motion's channel into the property that animated() binds. The return after the
// switch is reached only by a value outside the listed channels, which then counts as opacity.
AnimatedProperty property_of(animation::MotionChannel channel) {
    switch (channel) {
        case animation::MotionChannel::Opacity:
            return AnimatedProperty::Opacity;
        case animation::MotionChannel::X:
            return AnimatedProperty::TranslateX;
        case animation::MotionChannel::Y:
            return AnimatedProperty::TranslateY;
        case animation::MotionChannel::Rotate:
            return AnimatedProperty::Rotate;
        case animation::MotionChannel::RotateX:
            return AnimatedProperty::RotateX;
        case animation::MotionChannel::RotateY:
            return AnimatedProperty::RotateY;
        case animation::MotionChannel::Scale:
            return AnimatedProperty::Scale;
        case animation::MotionChannel::ScaleX:
            return AnimatedProperty::ScaleX;
        case animation::MotionChannel::ScaleY:
            return AnimatedProperty::ScaleY;
    }
    return AnimatedProperty::Opacity;
}

}  // namespace

Element& Element::animated(AnimatedProperty property, animation::AnimatedValue value) {
    auto& store = ElementStore::current();
    ElementNode& n = store.node(m_id);
    if (!n.animated)
        n.animated = std::make_unique<AnimatedBindings>();
    n.animated->bindings.push_back({property, value});
    // The composite covers all bindings of the element, not just the new one, since they combine.
    // It is computed and marked for painting here, so the effect below has nothing to do on its
    // first run except subscribe.
    n.animated->composite = compose(n.animated->bindings);
    store.mark_paint_dirty(m_id, true);
    const ElementId id = m_id;
    reactive::with_owner(n.owner, [&] {
        bool first = true;
        reactive::create_effect([id, value, first]() mutable {
            // The result is dropped on purpose: this read makes the effect run again when the
            // value changes. The value itself is read through the bindings in compose().
            value.get();
            if (first) {
                first = false;
                return;
            }
            // Untracked, so that composing the other bindings does not subscribe this effect to
            // their values as well; each of them has its own effect.
            reactive::untrack([id] {
                auto& s = ElementStore::current();
                ElementNode* alive = s.find(id);
                if (!alive || !alive->animated)
                    return;
                const AnimatedComposite next = compose(alive->animated->bindings);
                // If two values have changed before the effects run, the first effect composes
                // both and marks the element; the second finds the same composite and stops.
                if (next == alive->animated->composite)
                    return;
                alive->animated->composite = next;
                s.mark_paint_dirty(id, true);
            });
        });
    });
    return *this;
}

Element& Element::motion(const animation::MotionSpec& spec) {
    auto& store = ElementStore::current();
    // Started under the element's owner, so what the motion creates there does not outlive the
    // element.
    const animation::RunningMotion running =
        reactive::with_owner(store.node(m_id).owner, [&] { return animation::start_motion(spec); });
    for (std::size_t i = 0; i < animation::MOTION_CHANNEL_COUNT; ++i) {
        // A channel without a tween gets no binding and no effect: a spec that moves only opacity
        // and Y adds two bindings.
        if (!spec.tweens[i])
            continue;
        // Relies on the channels being numbered from 0 in the same order as spec.tweens.
        const auto channel = static_cast<animation::MotionChannel>(i);
        animated(property_of(channel), running.channel(channel));
    }
    return *this;
}

}  // namespace framework::ui
