/*
 * Builds scroll views and moves them along their axis, at once or as an animated move. Each view
 * has a state record in a per-thread map under its element id, and the position functions look it
 * up first, doing nothing or returning a neutral value when there is none. A frame observer
 * measures the view and publishes its sizes through a signal, and positions are clamped against
 * them. In an animated move an effect copies the animator's value into the offset signal while
 * is_driving is set. A jump or an interrupt clears that flag before it stops the animator.
 */
#include "framework/ui/scroll/scroll_view.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/window/window_surface.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace framework::ui {

namespace {

using StateMap = std::unordered_map<ElementId, std::shared_ptr<ScrollViewState>>;
// The map sits behind a shared pointer so that a view's cleanup can hold it weakly and do nothing
// if the map is already gone.
struct StateSlot {
    std::shared_ptr<StateMap> map;
};
const reactive::ThreadSlot<StateSlot> SCROLL_VIEWS("scroll views are kept on the engine thread");

StateMap& states() {
    if (auto* slot = SCROLL_VIEWS.try_get())
        return *slot->map;
    SCROLL_VIEWS.set(StateSlot{std::make_shared<StateMap>()});
    return *SCROLL_VIEWS.get().map;
}

// The view's sizes as the last layout left them.
ScrollMetrics measure(const ScrollViewState& state) {
    // Borders come off the box but padding stays in: a height of 200 with borders of 1 gives a
    // viewport of 198, and with 500 of content max_position() is 302. A view no longer in the
    // store yields the default metrics, is_known false.
    ScrollMetrics m;
    const ElementNode* node = store().find(state.element);
    if (!node)
        return m;
    const auto& box = store().layout().box(node->layout_node);
    const float inner_w = box.width - box.border[layout::Edge::Left] - box.border[layout::Edge::Right];
    const float inner_h = box.height - box.border[layout::Edge::Top] - box.border[layout::Edge::Bottom];
    const bool vertical = state.axis == ScrollAxis::Vertical;
    m.viewport = vertical ? inner_h : inner_w;
    m.cross = vertical ? inner_w : inner_h;
    m.content = vertical ? box.content_height : box.content_width;
    // The thumb's room is the track less its padding. With no track element it stays 0, and the
    // other sizes still count as known.
    if (const ElementNode* track = store().find(state.track)) {
        const auto& t = store().layout().box(track->layout_node);
        m.track = vertical ? t.height - t.padding[layout::Edge::Top] - t.padding[layout::Edge::Bottom]
                           : t.width - t.padding[layout::Edge::Left] - t.padding[layout::Edge::Right];
    }
    m.is_known = true;
    return m;
}

Element make_view(ScrollAxis axis, const Style& caller) {
    Style base;
    if (axis == ScrollAxis::Horizontal)
        base.row();
    Element view = scroll_view(base.extend(caller));
    ElementNode& node = store().node(view.id());
    node.scroll->scrolls_x = axis == ScrollAxis::Horizontal;
    node.scroll->scrolls_y = axis == ScrollAxis::Vertical;
    auto state = std::make_shared<ScrollViewState>();
    state->element = view.id();
    state->axis = axis;
    const ElementId id = view.id();
    // Called for its side effect: it creates the map on first use, and the get() below needs the
    // slot filled.
    states();
    std::weak_ptr<StateMap> weak_map = SCROLL_VIEWS.get().map;
    // Signals, effect and cleanups are made under the element's own owner, not the caller's, so
    // they end with the element.
    reactive::with_owner(node.owner, [&] {
        state->metrics = reactive::create_signal(ScrollMetrics{});
        state->recently_scrolled = reactive::create_signal(false);
        state->hovered = reactive::create_signal(false);
        state->dragging = reactive::create_signal(false);
        state->animator = animation::create_animated_value(0);
        // While an animated move runs, the animator drives the offset.
        std::weak_ptr<ScrollViewState> weak = state;
        reactive::create_effect([weak] {
            auto s = weak.lock();
            if (!s)
                return;
            // Read before the flag is tested, so that a run while idle still depends on the
            // animator; is_driving is a plain bool and cannot wake the effect by itself.
            const float value = s->animator.get();
            if (s->is_driving)
                reactive::untrack([&] { axis_offset(*s).set(value); });
        });
        node.scroll->interrupt = [weak] {
            // The flag goes down first, so nothing that stop() sets off can write the offset or
            // pass for a finished move.
            if (auto s = weak.lock(); s && s->is_driving) {
                s->is_driving = false;
                s->animator.stop();
            }
        };
        // The sizes come from each frame's layout; a change reaches readers in the next frame.
        if (WindowInput* input = WindowInput::around_current_owner()) {
            WindowSurface& window = input->window();
            const std::uint64_t observer = window.add_frame_observer([weak] {
                auto s = weak.lock();
                if (!s || !s->metrics.is_alive())
                    return;
                const ScrollMetrics now = measure(*s);
                // Set only on a difference, so that an unchanged layout does not wake the readers
                // every frame.
                if (now != s->metrics.get_untracked())
                    s->metrics.set(now);
            });
            // A checked handle: the window may be gone before the view's owner is.
            reactive::on_cleanup([window = QPointer<WindowSurface>(&window), observer] {
                if (window)
                    window->remove_frame_observer(observer);
            });
        }
        // The map holds a strong reference while the callbacks above hold weak ones, so without
        // this erase the state would outlive its element.
        reactive::on_cleanup([weak_map, id] {
            if (auto map = weak_map.lock())
                map->erase(id);
        });
    });
    // Registered before the bar is built, so a lookup by element already succeeds there.
    states()[id] = state;
    attach_scrollbar(view, state);
    return view;
}

}  // namespace

std::shared_ptr<ScrollViewState> scroll_view_state(ElementId element) {
    // Looks without creating: asking before any view was made leaves the slot empty.
    auto* slot = SCROLL_VIEWS.try_get();
    if (!slot)
        return nullptr;
    auto found = slot->map->find(element);
    return found == slot->map->end() ? nullptr : found->second;
}

// The view's element must still be in the store, since its node and scroll state are used
// unchecked.
reactive::Signal<float> axis_offset(const ScrollViewState& state) {
    const ScrollState& scroll = *store().node(state.element).scroll;
    return state.axis == ScrollAxis::Vertical ? scroll.y : scroll.x;
}

Element vertical_scroll(const Style& style) {
    return make_view(ScrollAxis::Vertical, style);
}
Element horizontal_scroll(const Style& style) {
    return make_view(ScrollAxis::Horizontal, style);
}

float scroll_position(const Element& view) {
    auto state = scroll_view_state(view.id());
    if (!state)
        return 0;
    // Both reads are tracked, so a reader reruns when the offset or the sizes change. The stored
    // offset may lie past the end after content shrinks: with a viewport of 100, content of 250
    // and a raw offset of 180, the result is 150.
    const float raw = axis_offset(*state).get();
    const ScrollMetrics m = state->metrics.get();
    return m.is_known ? std::clamp(raw, 0.0f, m.max_position()) : std::max(raw, 0.0f);
}

float max_scroll_position(const Element& view) {
    auto state = scroll_view_state(view.id());
    return state ? state->metrics.get_untracked().max_position() : 0;
}

bool is_scroll_animating(const Element& view) {
    auto state = scroll_view_state(view.id());
    return state && state->is_driving && state->animator.is_animating();
}

void set_scroll_position(const Element& view, float position, ScrollMotion motion) {
    auto state = scroll_view_state(view.id());
    if (!state || !std::isfinite(position))
        return;
    const ScrollMetrics m = state->metrics.get_untracked();
    // Before the first measurement the end is unknown, so only the lower bound applies.
    const float target = m.is_known ? std::clamp(position, 0.0f, m.max_position()) : std::max(position, 0.0f);
    const reactive::Signal<float> offset = axis_offset(*state);
    if (motion == ScrollMotion::Jump) {
        if (state->is_driving) {
            state->is_driving = false;
            state->animator.stop();
        }
        offset.set(target);
        return;
    }
    // The flag is off while the animator is moved to the current offset, so neither the effect nor
    // an earlier move's completion acts on that step.
    state->is_driving = false;
    state->animator.set(offset.get_untracked());
    state->is_driving = true;
    std::weak_ptr<ScrollViewState> weak = state;
    auto completion = state->animator.tween(target, SCROLL_ANIMATION, animation::Easing::ease_out());
    completion.on_done([weak, target](animation::AnimationOutcome outcome) {
        auto s = weak.lock();
        // Only a move that ran to its end and still drives the view may settle the offset on the
        // exact target; an interrupted one leaves it where it stopped.
        if (!s || outcome != animation::AnimationOutcome::Finished || !s->is_driving)
            return;
        s->is_driving = false;
        axis_offset(*s).set(target);
    });
}

}  // namespace framework::ui
