/*
 * Turns raw pointer input on a window into pointer, press, pan, hover and context-menu events for
 * its elements. down chooses a capture and a handler and opens a sequence; move feeds it and may
 * turn it into a pan or a system window move; up and cancel close it, and element_disposed
 * detaches an element that goes away meanwhile. A listener may end the sequence or remove elements
 * during a dispatch, so m_sequence and the store are tested again before the work goes on. Hover
 * is tracked apart from the sequence, as the path last found under the pointer.
 */
#include "framework/ui/input/pointer_router.h"

#include "framework/reactive/batch.h"
#include "framework/tasks/clock.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/hit_test.h"
#include "framework/ui/focus/focus_model.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/input/listeners.h"
#include "framework/ui/window/window_surface.h"

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {

double now_ms() {
    return tasks::clock().framework_ms();
}

float distance(QPointF a, QPointF b) {
    return float(std::hypot(a.x() - b.x(), a.y() - b.y()));
}

// Maps through the inverse of the element's paint transform. A missing element, or a transform
// without an inverse such as a scale of 0, gives the window point back unchanged.
QPointF to_local(ElementId element, QPointF window_point) {
    const ElementNode* node = store().find(element);
    if (!node)
        return window_point;
    bool invertible = false;
    const QTransform inverse = node->paint.to_window.inverted(&invertible);
    return invertible ? inverse.map(window_point) : window_point;
}

bool handles_gesture(ElementId id) {
    const ElementNode* node = store().find(id);
    if (!node)
        return false;
    if (listens_for<PanEvent>(*node))
        return true;
    const InputAttachments* attached = find_input_attachments(id);
    return attached && !attached->pan_bindings.empty();
}

}  // namespace

PointerRouter::PointerRouter(WindowSurface& window, FocusModel& focus)
    : m_window(window), m_focus(focus), m_watch([this](ElementId gone) { element_disposed(gone); }) {}

PointerRouter::~PointerRouter() {
    *m_alive = false;
}

// A captured element that has left the store counts as no capture, so callers need just one
// is_valid test before they dispatch to it.
ElementId PointerRouter::capture() const {
    return m_sequence && store().contains(m_sequence->capture) ? m_sequence->capture : ElementId{};
}

// The path runs from the innermost element outwards. Callers depend on that order: down lets inner
// elements claim a press first, and set_hovered takes the cursor from the front.
std::vector<ElementId> PointerRouter::path_at(QPointF window_point) const {
    std::vector<ElementId> path;
    for (ElementId at = hit_test(store(), m_window.root().id(), window_point); store().contains(at);
         at = store().node(at).parent)
        path.push_back(at);
    return path;
}

PointerEvent PointerRouter::pointer_event(ElementId element, PointerEvent::Phase phase, QPointF window_point) const {
    const QPointF local = to_local(element, window_point);
    PointerEvent event;
    event.phase = phase;
    event.x = float(local.x());
    event.y = float(local.y());
    event.window_x = float(window_point.x());
    event.window_y = float(window_point.y());
    event.time_ms = now_ms();
    event.travelled = m_sequence ? distance(m_sequence->start, window_point) : 0.0f;
    event.modifiers = m_sequence ? m_sequence->modifiers : Modifiers{};
    return event;
}

// The path is a snapshot taken before focus changes and pointer listeners run. Both can remove
// elements, so the loops after the focus change test the store for each id.
void PointerRouter::down(QPointF window_point, PointerButton button, Modifiers modifiers,
                         std::optional<std::uint64_t> event_time_ms) {
    m_pointer = window_point;
    update_hover(window_point);
    const std::vector<ElementId> path = path_at(window_point);
    // This branch serves the innermost listener only and leaves focus and an open sequence as they
    // are.
    if (button == PointerButton::Secondary) {
        for (ElementId id : path) {
            if (!listens_for<ContextMenuEvent>(store().node(id)))
                continue;
            const QPointF local = to_local(id, window_point);
            Element(id).dispatch(
                ContextMenuEvent{float(local.x()), float(local.y()), float(window_point.x()), float(window_point.y())});
            break;
        }
        return;
    }
    if (button != PointerButton::Primary)
        return;
    // A primary down while a sequence is still open means its up was not seen. Cancelling first
    // lets the old listeners finish before the state is replaced.
    if (m_sequence)
        cancel();
    m_focus.note_pointer_use();
    // The focus goes to the nearest focusable element on the path, or nowhere.
    ElementId focusable;
    for (ElementId id : path)
        if (focusable = m_focus.focusable_at_or_above(id); focusable.is_valid())
            break;
    if (focusable.is_valid())
        m_focus.focus(focusable, FocusOrigin::Pointer);
    else
        m_focus.blur();

    Sequence sequence;
    sequence.start = sequence.last = window_point;
    sequence.modifiers = modifiers;
    // Stored before the walk because pointer_event reads the start point and modifiers from it,
    // and because an emptied m_sequence is how the loop notices that a listener ended the
    // sequence.
    m_sequence = sequence;
    std::optional<DragRegion> region;
    for (ElementId id : path) {
        if (!store().contains(id))
            break;
        // The innermost flag wins: a NoDrag element inside a Drag bar is met first, and the bar's
        // flag is then not looked up. The walk stops at the handler, so flags above it do not
        // count.
        if (!region)
            if (auto flag = drag_region_of(id))
                region = flag;
        ElementNode& node = store().node(id);
        bool handles = listens_for<PressEvent>(node) || handles_gesture(id);
        if (listens_for<PointerEvent>(node)) {
            // Kept in a named object because a listener may call ignore() on it, and is_ignored is
            // read after the dispatch.
            const PointerEvent event = pointer_event(id, PointerEvent::Phase::Down, window_point);
            Element(id).dispatch(event);
            if (!m_sequence)
                return;  // the listener ended the sequence (a menu that took the pointer)
            // An accepted down gives the element the capture and makes it the handler. An ignored
            // one leaves handles as it was, so the element may still take the press through a
            // press or pan handler; otherwise the walk goes on to the parent.
            if (!event.is_ignored && store().contains(id)) {
                m_sequence->capture = id;
                m_window.set_pointer_capture(id);
                m_watch.watch(id);
                handles = true;
            }
        }
        if (handles) {
            m_sequence->handler = id;
            m_sequence->handler_pans = handles_gesture(id);
            m_watch.watch(id);
            break;
        }
    }
    // Captures and pans need the movement themselves, so either rules out a window drag. A press
    // listener on the flagged element does not: a still press reaches it, and a moving one drags
    // the window.
    m_sequence->window_drag =
        region == DragRegion::Drag && !m_sequence->capture.is_valid() && !m_sequence->handler_pans;
    m_sequence->click_count = count_click(m_sequence->handler, window_point, event_time_ms);
    // The whole path is marked, not just the handler. The ids are recorded so that end_sequence
    // clears exactly these, even if the tree has changed by then.
    for (ElementId id : path)
        if (store().contains(id)) {
            store().set_state(id, State::Pressed, true);
            m_sequence->pressed.push_back(id);
        }
}

int PointerRouter::count_click(ElementId handler, QPointF window_point, std::optional<std::uint64_t> event_time_ms) {
    const bool from_event_clock = event_time_ms.has_value();
    const double time_ms = from_event_clock ? double(*event_time_ms) : now_ms();
    // Times of two clocks do not compare; a window system's clock that went back (it wraps) starts afresh.
    const double since_ms = time_ms - m_last_press.time_ms;
    // Time and distance are measured from the previous press, not from the first of the run, so
    // three quick presses count 1, 2, 3 even if they drift a little. A failed condition starts
    // again at 1.
    const bool continues = m_last_press.count > 0 && m_last_press.handler == handler &&
                           m_last_press.from_event_clock == from_event_clock && since_ms >= 0 &&
                           since_ms <= MULTI_PRESS_MS &&
                           distance(m_last_press.point, window_point) <= MULTI_PRESS_DISTANCE_PX;
    m_last_press = {handler, window_point, time_ms, from_event_clock, continues ? m_last_press.count + 1 : 1};
    return m_last_press.count;
}

void PointerRouter::move(QPointF window_point, Modifiers modifiers) {
    m_pointer = window_point;
    if (!m_sequence) {
        update_hover(window_point);
        return;
    }
    Sequence& s = *m_sequence;
    s.last = window_point;
    s.modifiers = modifiers;
    const float travelled = distance(s.start, window_point);
    if (const ElementId captured = capture(); captured.is_valid())
        Element(captured).dispatch(pointer_event(captured, PointerEvent::Phase::Move, window_point));
    // The listener may have ended the sequence, which would leave s referring to an emptied
    // optional; from here on the code goes through m_sequence.
    if (!m_sequence)
        return;
    if (m_sequence->handler_pans && store().contains(m_sequence->handler)) {
        // travelled is the straight distance from the down point, and reaching the slop exactly is
        // enough: from (0, 0) to (3, 0) starts the pan. start_pan sends the first Move itself,
        // hence the else.
        if (!m_sequence->panning && travelled >= PAN_SLOP_PX)
            start_pan(window_point);
        else if (m_sequence->panning)
            pan_step(window_point, PanEvent::Phase::Move);
    } else if (m_sequence->window_drag && travelled >= PAN_SLOP_PX) {
        // The count rises even when no starter is set. The sequence then closes without a press
        // event, and the later up finds nothing to do.
        ++m_system_moves;
        if (m_start_system_move)
            m_start_system_move();
        end_sequence();
    }
    update_hover(window_point);
}

void PointerRouter::start_pan(QPointF window_point) {
    Sequence& s = *m_sequence;
    s.panning = true;
    // From here on the release ends a pan and not a press, even if the pointer comes back to the
    // point where it went down.
    s.press_possible = false;
    s.pan_start_values.clear();
    const ElementId handler = s.handler;
    Element(handler).dispatch(pan_event(PanEvent::Phase::Start, window_point, true));
    if (!m_sequence || !m_sequence->panning)
        return;
    // Taken after the start, so a start handler may place a bound value (a slider's fill at the press)
    // and the pan moves it on from there.
    if (const InputAttachments* attached = find_input_attachments(handler))
        for (const PanBinding& binding : attached->pan_bindings)
            m_sequence->pan_start_values.push_back(binding.value.current());
    // The movement that crossed the slop is not lost, since a step applies the whole translation
    // from the down point. With the down at x = 10, the pointer at 14 and a horizontal value of
    // 20, this first step sets 24, limits permitting.
    pan_step(window_point, PanEvent::Phase::Move);
}

// Requires an open sequence. The translation is counted from the down point, not from the previous
// event: down at x = 100 and now at 130 gives 30, however many moves lay between.
PanEvent PointerRouter::pan_event(PanEvent::Phase phase, QPointF window_point, bool has_position) const {
    const Sequence& s = *m_sequence;
    PanEvent event;
    event.phase = phase;
    const QPointF local = to_local(s.handler, window_point);
    event.x = float(local.x());
    event.y = float(local.y());
    event.window_x = float(window_point.x());
    event.window_y = float(window_point.y());
    event.translation_x = float(window_point.x() - s.start.x());
    event.translation_y = float(window_point.y() - s.start.y());
    event.has_position = has_position;
    event.time_ms = now_ms();
    event.modifiers = s.modifiers;
    if (phase == PanEvent::Phase::End || phase == PanEvent::Phase::Cancel) {
        // Every bound axis reports where its value ended, also where that is where it started (a drag
        // back to the press point, or further past an end the value already sat at).
        if (const InputAttachments* attached = find_input_attachments(s.handler)) {
            // If two bindings share an axis, the later one is reported.
            for (const PanBinding& binding : attached->pan_bindings)
                (binding.axis == PanAxis::Horizontal ? event.offset_x : event.offset_y) = binding.value.current();
        }
    }
    return event;
}

void PointerRouter::pan_step(QPointF window_point, PanEvent::Phase phase) {
    Sequence& s = *m_sequence;
    if (const InputAttachments* attached = find_input_attachments(s.handler)) {
        // The bound values move first, in one batch: what reads them repaints once.
        reactive::batch([&] {
            // Bindings added after the pan's start have no start value; the second bound leaves
            // them out until the next pan.
            for (std::size_t i = 0; i < attached->pan_bindings.size() && i < s.pan_start_values.size(); ++i) {
                const PanBinding& binding = attached->pan_bindings[i];
                const double moved = binding.axis == PanAxis::Horizontal ? window_point.x() - s.start.x()
                                                                         : window_point.y() - s.start.y();
                // Working from the start value keeps overshoot from piling up: with 90 at the
                // start and limits 0..100, a movement of 30 gives 100, and going back to a
                // movement of 5 gives 95 at once.
                binding.value.set(std::clamp(float(s.pan_start_values[i] + moved), binding.min, binding.max));
            }
        });
    }
    // Code that reacts to the new values may have ended the sequence or removed the handler.
    if (m_sequence && store().contains(m_sequence->handler))
        Element(m_sequence->handler).dispatch(pan_event(phase, window_point, true));
}

void PointerRouter::up(QPointF window_point, PointerButton button, Modifiers modifiers) {
    m_pointer = window_point;
    if (button != PointerButton::Primary || !m_sequence)
        return;
    m_sequence->modifiers = modifiers;
    // Must be read before last is overwritten. A release at a point no move reported needs one
    // more step, so that the bound values match the release point before End reports them.
    const bool moved_since = m_sequence->last != window_point;
    m_sequence->last = window_point;
    if (const ElementId captured = capture(); captured.is_valid())
        Element(captured).dispatch(pointer_event(captured, PointerEvent::Phase::Up, window_point));
    if (!m_sequence)
        return;
    const ElementId handler = m_sequence->handler;
    if (m_sequence->panning && store().contains(handler)) {
        if (moved_since)
            pan_step(window_point, PanEvent::Phase::Move);
        if (m_sequence && store().contains(handler))
            Element(handler).dispatch(pan_event(PanEvent::Phase::End, window_point, true));
    } else if (m_sequence->press_possible && store().contains(handler) &&
               listens_for<PressEvent>(store().node(handler))) {
        // Looked up afresh, because the press counts only if the release lies over the handler or
        // a descendant of it. Without a pan or window drag, the distance moved in between does not
        // matter.
        const std::vector<ElementId> path = path_at(window_point);
        if (std::find(path.begin(), path.end(), handler) != path.end()) {
            const QPointF local = to_local(handler, window_point);
            PressEvent press;
            press.x = float(local.x());
            press.y = float(local.y());
            press.window_x = float(window_point.x());
            press.window_y = float(window_point.y());
            press.click_count = m_sequence->click_count;
            press.modifiers = modifiers;
            // Closed before the dispatch, so the press listener runs with the capture released and
            // Pressed cleared, and a cancel() from inside it finds no sequence. Everything the
            // event needs has been copied out by now.
            end_sequence();
            Element(handler).dispatch(press);
            update_hover(window_point);
            return;
        }
    }
    end_sequence();
    update_hover(window_point);
}

// Does nothing without a sequence. Otherwise the capturing element and a running pan are both
// told, at the last known position because a cancel brings no new one.
void PointerRouter::cancel() {
    if (!m_sequence)
        return;
    const QPointF at = m_sequence->last;
    if (const ElementId captured = capture(); captured.is_valid())
        Element(captured).dispatch(pointer_event(captured, PointerEvent::Phase::Cancel, at));
    if (m_sequence && m_sequence->panning && store().contains(m_sequence->handler))
        Element(m_sequence->handler).dispatch(pan_event(PanEvent::Phase::Cancel, at, false));
    end_sequence();
}

void PointerRouter::element_disposed(ElementId element) {
    if (!m_sequence)
        return;
    Sequence& s = *m_sequence;
    if (element == s.capture) {
        // The capturing element is going away: it still gets its cancel, so a drag it drives can end.
        s.capture = {};
        // The capture is already cleared here, so a cancel() called from the listener cannot send
        // this element a second pointer Cancel.
        m_window.set_pointer_capture({});
        dispatch_while_disposing(element, pointer_event(element, PointerEvent::Phase::Cancel, s.last));
    }
    if (!m_sequence)
        return;
    if (element == m_sequence->handler) {
        if (m_sequence->panning)
            dispatch_while_disposing(element, pan_event(PanEvent::Phase::Cancel, m_sequence->last, false));
        // The sequence stays open without a handler: the release must still clear Pressed on the
        // remaining elements, but it delivers no press or pan.
        if (m_sequence) {
            m_sequence->handler = {};
            m_sequence->panning = false;
            m_sequence->handler_pans = false;
            m_sequence->press_possible = false;
        }
    }
}

void PointerRouter::end_sequence() {
    if (!m_sequence)
        return;
    // The list is moved out and the sequence reset first, so code that reacts to the state changes
    // sees no open sequence.
    const std::vector<ElementId> pressed = std::move(m_sequence->pressed);
    m_sequence.reset();
    m_window.set_pointer_capture({});
    for (ElementId id : pressed)
        if (store().contains(id))
            store().set_state(id, State::Pressed, false);
}

// Only hover ends here; an open sequence goes on, so a drag can continue outside the window.
// Without m_pointer, refresh_hover_after_frame has nothing to do.
void PointerRouter::leave() {
    m_pointer.reset();
    set_hovered({}, {});
}

void PointerRouter::update_hover(QPointF window_point) {
    set_hovered(path_at(window_point), window_point);
}

// Going from label, button, root to icon, button, root, the label gets a leave; then root and
// button get a moved event if they listen for hover and the point changed; the icon's enter comes
// last.
void PointerRouter::set_hovered(std::vector<ElementId> path, QPointF window_point) {
    // When layout shifts under a resting pointer the point is the same, so elements enter and
    // leave but those that stay get no moved event.
    const bool point_moved = !m_last_hover_point || *m_last_hover_point != window_point;
    m_last_hover_point = path.empty() ? std::nullopt : std::optional<QPointF>(window_point);
    // Leaves first (innermost first), then enters (outermost first), as pointers move in and out.
    for (ElementId id : m_hovered) {
        if (std::find(path.begin(), path.end(), id) != path.end() || !store().contains(id))
            continue;
        store().set_state(id, State::Hover, false);
        const QPointF local = to_local(id, window_point);
        Element(id).dispatch(HoverEvent{false, float(local.x()), float(local.y())});
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ElementId id = *it;
        if (!store().contains(id))
            continue;
        const bool was_hovered = std::find(m_hovered.begin(), m_hovered.end(), id) != m_hovered.end();
        if (!was_hovered)
            store().set_state(id, State::Hover, true);
        else if (!point_moved || !listens_for<HoverEvent>(store().node(id)))
            continue;
        const QPointF local = to_local(id, window_point);
        Element(id).dispatch(HoverEvent{true, float(local.x()), float(local.y()), was_hovered});
    }
    m_hovered = std::move(path);
    const Cursor cursor = !m_hovered.empty() && store().contains(m_hovered.front())
                              ? store().node(m_hovered.front()).computed.cursor
                              : Cursor::Default;
    // Called on a change only, since this runs for every pointer move.
    if (m_set_cursor && cursor != m_cursor)
        m_set_cursor(cursor);
    m_cursor = cursor;
}

// A new layout can put other elements under a pointer that has not moved, so hover is worked out
// again from the stored point after the next frame.
void PointerRouter::refresh_hover_after_frame() {
    if (!m_pointer)
        return;
    std::weak_ptr<bool> alive = m_alive;
    m_window.after_next_frame([this, alive] {
        // The router may be gone by the time the callback runs, so the weak reference is tested
        // before a member is touched. The pointer may also have left since the request.
        if (alive.expired() || !m_pointer || m_window.is_closed_for_good())
            return;
        const WindowSurface::DispatchScope dispatching(m_window);
        update_hover(*m_pointer);
    });
}

}  // namespace framework::ui
