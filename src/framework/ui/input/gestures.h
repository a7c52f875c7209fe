#pragma once
// Behaviours an element takes through Element::apply(): press, pan and drag gestures, animated values
// that follow a pan, window drag areas. Plain listeners (PointerEvent, HoverEvent, WheelEvent,
// ContextMenuEvent, FocusEvent, KeyEvent) are added with Element::on<E>() directly.
//     box(track_style)
//         .apply(on_press([=](const PressEvent& e) { commit(e.x / track_len); }))
//         .apply(on_pan({.start = [=](const PanEvent&) { dragging.set(true); },
//                        .end = [=](const PanEvent& e) { finish(e); }}))
//         .apply(bind_pan(PanAxis::Horizontal, fill, 0, track_len));
// Who gets a primary press: walking up from the element under the pointer, the first element that
// handles it (pointer listeners that do not ignore the down, press listeners, a pan or drag gesture, a
// pan binding) takes the whole sequence; elements above it get nothing (an inner control stops a row's
// press). A press turns into a pan past PAN_SLOP_PX of movement on an element with a gesture, and is
// then no press. Engine thread only.

#include "framework/ui/animation/animated_value.h"
#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"

#include <functional>
#include <optional>
#include <vector>

namespace framework::ui {

// Movement that turns a press into a pan, a drag or a window move.
inline constexpr float PAN_SLOP_PX = 3.0f;

using Behaviour = std::function<void(Element&)>;

Behaviour on_press(std::function<void(const PressEvent&)> handler);

// A pan: start, move and end. The end also comes when the sequence is cancelled, then without a
// position (has_position false).
struct PanHandlers {
    std::function<void(const PanEvent&)> start;
    std::function<void(const PanEvent&)> move;
    std::function<void(const PanEvent&)> end;
};
Behaviour on_pan(PanHandlers handlers);

// A drag: start and move, then exactly one of end (released) and cancel (the sequence was cancelled).
struct DragHandlers {
    std::function<void(const PanEvent&)> start;
    std::function<void(const PanEvent&)> move;
    std::function<void(const PanEvent&)> end;
    std::function<void(const PanEvent&)> cancel;
};
Behaviour on_drag(DragHandlers handlers);

enum class PanAxis : std::uint8_t { Horizontal, Vertical };

// While the element is panned, value moves with the pointer along the axis (by the pointer's
// displacement from where the pan started, added to the value it holds once the pan's start handlers
// ran, so a start handler may place it first), kept within [min, max]. The platform sets it on every
// move: no program code runs per move and nothing is laid out; the program reads or sets it at the end.
Behaviour bind_pan(PanAxis axis, animation::AnimatedValue value, float min, float max);

// A window drag area: press-and-drag on it (or on a descendant that handles no press itself) moves a
// frameless window; a descendant marked no_drag opts out. A press that does not move still reaches the
// element, double presses included.
enum class DragRegion : std::uint8_t { Drag, NoDrag };
Behaviour window_drag_region(DragRegion region = DragRegion::Drag);

// The drag-area flag an element carries (tests and the harness read it).
std::optional<DragRegion> drag_region_of(ElementId element);

// What the input layer keeps per element besides listeners.
struct PanBinding {
    PanAxis axis;
    animation::AnimatedValue value;
    float min;
    float max;
};
struct InputAttachments {
    std::optional<DragRegion> drag_region;
    std::vector<PanBinding> pan_bindings;
};
const InputAttachments* find_input_attachments(ElementId element);

}  // namespace framework::ui
