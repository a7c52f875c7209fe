#pragma once
// ScrollViewState: what a scroll view keeps besides its offset signals: its axis, the sizes of its last
// layout (a reactive value the scrollbar and the virtual list read), whether its bar shows, and the
// animated value that drives animated moves. One per scroll view, found by its element, released with it.
// Engine thread only; internal to the scroll layer and the virtual list.

#include "framework/reactive/signal.h"
#include "framework/tasks/task_context.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/scroll/scroll_view.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace framework::ui {

struct ScrollMetrics {
    float viewport = 0;  // the inner length along the axis
    float content = 0;   // what there is to scroll through along the axis
    float cross = 0;     // the inner length across the axis
    float track = 0;     // the bar's inner length for the thumb
    bool is_known = false;

    float max_position() const { return content > viewport ? content - viewport : 0; }
    bool overflows() const { return content > viewport + 0.5f; }
    bool operator==(const ScrollMetrics&) const = default;
};

struct ScrollViewState {
    ElementId element;
    ScrollAxis axis = ScrollAxis::Vertical;
    reactive::Signal<ScrollMetrics> metrics;
    reactive::Signal<bool> recently_scrolled;
    reactive::Signal<bool> hovered;
    reactive::Signal<bool> dragging;
    std::optional<tasks::TimerId> hide_timer;
    animation::AnimatedValue animator;
    bool is_driving = false;  // the animator writes the offset
    ElementId track;
    ElementId thumb;
};

// The state of a scroll view made by vertical_scroll or horizontal_scroll; null for other elements.
std::shared_ptr<ScrollViewState> scroll_view_state(ElementId element);
// The offset signal along the view's axis.
reactive::Signal<float> axis_offset(const ScrollViewState& state);

// Builds the bar into the view (scrollbar.cpp).
void attach_scrollbar(Element& view, const std::shared_ptr<ScrollViewState>& state);

}  // namespace framework::ui
