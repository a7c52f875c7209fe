/*
 * Turns one pending request into slides and fades for the boxes that a layout pass changed.
 * apply() compares each element's last painted origin with its new one, drops moves that an
 * ancestor already accounts for, and then starts tweens on the element's channels. The channels
 * are animated values bound to the element's translation and opacity; they are made once per
 * element under its owner and leave the map when that owner is cleaned up.
 */
#include "framework/ui/window/layout_animator.h"

#include "framework/reactive/owner.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"

#include <cmath>

namespace framework::ui {

namespace {

// Less than half a pixel of movement does not show.
constexpr double MIN_VISIBLE_MOVE = 0.5;

QPointF origin_in_window(const ElementStore& store, ElementId id) {
    return transform_to_window(store, id).map(QPointF(0, 0));
}

}  // namespace

LayoutAnimator::LayoutAnimator() : m_channels(std::make_shared<std::unordered_map<ElementId, Channels>>()) {}
LayoutAnimator::~LayoutAnimator() = default;

LayoutAnimator::Channels& LayoutAnimator::channels_for(ElementStore& store, ElementId id) {
    // Later animations reuse the channels, so an element gets its bindings only once.
    if (auto found = m_channels->find(id); found != m_channels->end())
        return found->second;
    ElementNode& node = store.node(id);
    Channels channels;
    // A weak pointer, because an element's owner may be cleaned up after the animator is gone; the
    // cleanup then finds no map and does nothing.
    std::weak_ptr<std::unordered_map<ElementId, Channels>> weak = m_channels;
    reactive::with_owner(node.owner, [&] {
        channels.x = animation::create_animated_value(0);
        channels.y = animation::create_animated_value(0);
        channels.opacity = animation::create_animated_value(1);
        reactive::on_cleanup([weak, id] {
            if (auto map = weak.lock())
                map->erase(id);
        });
    });
    Element(id)
        .animated(AnimatedProperty::TranslateX, channels.x)
        .animated(AnimatedProperty::TranslateY, channels.y)
        .animated(AnimatedProperty::Opacity, channels.opacity);
    return m_channels->emplace(id, channels).first->second;
}

std::size_t LayoutAnimator::apply(ElementStore& store, std::span<const layout::NodeId> changed) {
    if (!m_mailbox.has_pending() || changed.empty())
        return 0;
    // The request is used up here even when there is no animation clock; the changes then simply
    // show at once. An empty change list returns earlier and leaves the request pending.
    const auto request = *m_mailbox.take();
    if (!animation::AnimationClock::try_current())
        return 0;
    // First measure every move against the last painted places, then start animations: starting one
    // changes the transforms the later measurements would read.
    struct Move {
        ElementId id;
        QPointF delta;
    };
    std::vector<ElementId> appeared;
    std::vector<Move> moved;
    std::unordered_map<ElementId, QPointF> deltas;
    for (layout::NodeId node_id : changed) {
        const ElementId id = store.element_of(node_id);
        const ElementNode* node = store.find(id);
        if (!node)
            continue;
        if (!node->paint.is_visited) {
            // When the parent is new as well, the child is left out, since it shows up within the
            // parent's fade.
            const ElementNode* parent = store.find(node->parent);
            if (parent && parent->paint.is_visited)
                appeared.push_back(id);
            continue;
        }
        const QPointF old_origin = node->paint.to_window.map(QPointF(0, 0));
        const QPointF delta = old_origin - origin_in_window(store, id);
        // Kept even when too small to show: the ancestor search below needs to know that an
        // ancestor was measured and stood still.
        deltas[id] = delta;
        if (std::abs(delta.x()) >= MIN_VISIBLE_MOVE || std::abs(delta.y()) >= MIN_VISIBLE_MOVE)
            moved.push_back({id, delta});
    }
    std::size_t animated = 0;
    for (const Move& move : moved) {
        // An ancestor that moved by the same amount carries this element along.
        bool carried = false;
        for (ElementId up = store.node(move.id).parent; store.contains(up); up = store.node(up).parent) {
            // The nearest measured ancestor decides. If it moved by 30 and this element by 30, the
            // difference is 0 and the element is carried; if it moved by 0, the element needs its
            // own slide.
            if (auto found = deltas.find(up); found != deltas.end()) {
                const QPointF d = found->second - move.delta;
                carried = std::abs(d.x()) < MIN_VISIBLE_MOVE && std::abs(d.y()) < MIN_VISIBLE_MOVE;
                break;
            }
        }
        if (carried)
            continue;
        Channels& channels = channels_for(store, move.id);
        const auto& t = request.update;
        // Added to the current offset, so a slide that is still running does not jump. An element
        // painted at x 100 and now laid out at 40 has a delta of 60; with 20 left from an earlier
        // slide it starts at 80 and runs to 0.
        channels.x.set(channels.x.current() + float(move.delta.x()));
        channels.y.set(channels.y.current() + float(move.delta.y()));
        channels.x.tween(0, t.duration, t.easing, t.delay);
        channels.y.tween(0, t.duration, t.easing, t.delay);
        ++animated;
    }
    for (ElementId id : appeared) {
        Channels& channels = channels_for(store, id);
        const auto& t = request.appear;
        channels.opacity.set(0);
        channels.opacity.tween(1, t.duration, t.easing, t.delay);
        ++animated;
    }
    return animated;
}

}  // namespace framework::ui
