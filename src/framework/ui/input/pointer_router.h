#pragma once
// PointerRouter: turns one window's raw pointer input (positions in window px) into element events.
//
// A primary-button sequence, from down to up or cancel:
//  1. down: hit testing finds the element under the pointer (pointer-events and z order honoured);
//     walking up from it, elements with pointer listeners get the down, and the first element that
//     handles the press (see gestures.h) becomes the sequence's handler. A pointer listener that did not
//     ignore the down captures the pointer. Every element on the path is Pressed until the sequence
//     ends. The nearest focusable element on the path takes the focus (not focus-visible).
//  2. moves: the capturing element gets every move wherever the pointer is; past PAN_SLOP_PX a handler
//     with a pan or drag gesture starts a pan (bound values follow the pointer, clamped) and the press
//     is dropped; on a window drag area with no gesture the window starts a system move instead.
//  3. up: the capture gets up; a pan ends with its position and offsets; otherwise, when the pointer is
//     released over the handler, the handler gets the press (with the click count).
//  4. cancel (the window lost the pointer, or the capturing or panned element was disposed): the capture
//     gets cancel, a pan ends without a position; no press.
// Hover: every element on the path under the pointer is hovered (enter and leave events, Hover bits,
// which group elements pass to their descendants); the cursor is the hovered element's.
// Any handler may dispose elements, end the sequence or close the window: after each call out, the router
// finds its sequence and the elements it names again, and its callers hold the window's DispatchScope, so
// a closed window (and this router with it) is deleted only after they return.
// Engine thread only; owned by the window's input.

#include "framework/ui/element/disposal_watch.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/input/events.h"
#include "framework/ui/style/values.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace framework::ui {

class WindowSurface;
class FocusModel;

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle };

// Pixels scrolled per line of a wheel in line mode (a notch is three lines).
inline constexpr float WHEEL_LINE_PX = 40.0f;
// Presses closer than this in time and space on the same element count as one multiple press.
inline constexpr double MULTI_PRESS_MS = 400.0;
inline constexpr float MULTI_PRESS_DISTANCE_PX = 4.0f;

class PointerRouter {
public:
    PointerRouter(WindowSurface& window, FocusModel& focus);
    ~PointerRouter();
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // `event_time_ms` is when the window system saw the press (its own clock), when it says: presses are
    // counted as one multiple press by that time, so a double press is one even when the program was too
    // busy to take the second press soon after the first.
    void down(QPointF window_point, PointerButton button, Modifiers modifiers,
              std::optional<std::uint64_t> event_time_ms = std::nullopt);
    void move(QPointF window_point, Modifiers modifiers);
    void up(QPointF window_point, PointerButton button, Modifiers modifiers);
    // The window lost the pointer in the middle of a sequence.
    void cancel();
    // The pointer left the window.
    void leave();
    // True when something took the wheel.
    bool wheel(QPointF window_point, WheelEvent event);
    // Content moved under a still pointer (a scroll): hover again after the next frame.
    void refresh_hover_after_frame();

    // Starts a system move of the window; set by the window's input (false when the platform cannot).
    void set_system_move(std::function<bool()> start) { m_start_system_move = std::move(start); }
    // Sets the window's cursor.
    void set_cursor_setter(std::function<void(Cursor)> set) { m_set_cursor = std::move(set); }

    // For tests and the harness.
    bool is_sequence_active() const { return m_sequence.has_value(); }
    ElementId capture() const;
    bool is_panning() const { return m_sequence && m_sequence->panning; }
    std::uint64_t system_moves_started() const { return m_system_moves; }
    const std::vector<ElementId>& hovered() const { return m_hovered; }

private:
    struct Sequence {
        QPointF start;
        QPointF last;
        Modifiers modifiers;
        std::vector<ElementId> pressed;  // Pressed bits set, leaf first
        ElementId capture;
        ElementId handler;
        bool handler_pans = false;
        bool panning = false;
        bool press_possible = true;
        bool window_drag = false;
        std::vector<float> pan_start_values;  // one per pan binding of the handler
        int click_count = 1;
    };

    std::vector<ElementId> path_at(QPointF window_point) const;
    void update_hover(QPointF window_point);
    void set_hovered(std::vector<ElementId> path, QPointF window_point);
    void start_pan(QPointF window_point);
    void pan_step(QPointF window_point, PanEvent::Phase phase);
    void end_sequence();
    void element_disposed(ElementId element);
    int count_click(ElementId handler, QPointF window_point, std::optional<std::uint64_t> event_time_ms);
    PointerEvent pointer_event(ElementId element, PointerEvent::Phase phase, QPointF window_point) const;
    PanEvent pan_event(PanEvent::Phase phase, QPointF window_point, bool has_position) const;

    WindowSurface& m_window;
    FocusModel& m_focus;
    std::optional<Sequence> m_sequence;
    std::vector<ElementId> m_hovered;  // leaf first
    std::optional<QPointF> m_pointer;
    std::optional<QPointF> m_last_hover_point;  // where the hovered elements last heard of the pointer
    struct LastPress {
        ElementId handler;
        QPointF point;
        double time_ms = 0;  // the framework's clock, or the window system's when from_event_clock
        bool from_event_clock = false;
        int count = 0;
    };
    LastPress m_last_press;
    std::uint64_t m_system_moves = 0;
    std::function<bool()> m_start_system_move;
    std::function<void(Cursor)> m_set_cursor;
    std::optional<Cursor> m_cursor;
    DisposalWatch m_watch;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace framework::ui
