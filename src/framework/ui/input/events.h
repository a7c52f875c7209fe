#pragma once
// The input events the platform delivers to elements through Element::on<E>() listeners.
// Positions are in logical px, relative to the element (x, y) and to the window (window_x, window_y);
// time stamps are on the framework clock in ms. The input layer decides which element receives what:
// pointer capture, stopping a press at the innermost element that handles it, focus and key routing.
// Plain values; engine thread.

#include <cstdint>
#include <optional>
#include <string>

namespace framework::ui {

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool meta = false;  // the system key

    bool any() const { return ctrl || alt || shift || meta; }
    bool operator==(const Modifiers&) const = default;
};

// A primary-button press and release on one element that did not turn into a pan or drag.
struct PressEvent {
    float x = 0;
    float y = 0;
    float window_x = 0;
    float window_y = 0;
    int click_count = 1;  // 2 for a double press
    Modifiers modifiers;
    std::uint8_t kind = 0;  // 0: a plain pointer press; 1: keyboard activation (Enter or Space)
};

// One step of a pointer sequence. After a down that the element claims, moves, the up and a cancel
// reach that element whatever lies under the pointer; an element removed while it holds the capture
// receives cancel.
struct PointerEvent {
    enum class Phase : std::uint8_t { Down, Move, Up, Cancel };

    Phase phase = Phase::Down;
    float x = 0;
    float y = 0;
    float window_x = 0;
    float window_y = 0;
    double time_ms = 0;
    float travelled = 0;  // distance from the down, in px
    Modifiers modifiers;

    // A down listener that does not want the sequence (a dial while effects are off) calls this: the
    // element then neither captures the pointer nor stops the press from reaching the elements
    // around it.
    void ignore() const { is_ignored = true; }
    mutable bool is_ignored = false;
};

// A pan or drag gesture: a primary-button press that moved past the slop (a few px) on an element with
// pan or drag handlers. It replaces the press: a press that becomes a pan is not a press.
// Translation is the pointer's movement since the press; an end has the pointer's position unless the
// sequence was cancelled (the element went away, the window lost the pointer); then has_position is
// false. offset_x/offset_y are the final values of the animated values bound to the pan, per axis (also
// when the value ended where it started), and absent for an axis no value is bound to.
struct PanEvent {
    enum class Phase : std::uint8_t { Start, Move, End, Cancel };

    Phase phase = Phase::Start;
    float x = 0;
    float y = 0;
    float window_x = 0;
    float window_y = 0;
    float translation_x = 0;
    float translation_y = 0;
    bool has_position = true;
    std::optional<float> offset_x;
    std::optional<float> offset_y;
    double time_ms = 0;
    Modifiers modifiers;
};

// A wheel turn (or touchpad scroll) over an element: the innermost element with wheel listeners takes it;
// otherwise the innermost scroll view that can still move that way does.
struct WheelEvent {
    enum class Mode : std::uint8_t { Lines, Pixels };

    Mode mode = Mode::Pixels;
    float dx = 0;
    float dy = 0;  // positive scrolls down
    float x = 0;
    float y = 0;
    bool fine = false;  // the raw delta was not a whole number of notches
};

// The pointer entered or left an element (or one of its descendants), or moved over it: moved is set
// for a move, with entered true. The window's content gets them too (its moves and its leaving).
struct HoverEvent {
    bool entered = true;  // false: left
    float x = 0;
    float y = 0;
    bool moved = false;
};

// A secondary-button press.
struct ContextMenuEvent {
    float x = 0;
    float y = 0;
    float window_x = 0;
    float window_y = 0;
};

struct FocusEvent {
    bool gained = true;
    bool visible = false;  // focus came from the keyboard
};

// A key for a focused element. `key` is the chord's key name as bindings write it ("a", "space",
// "escape", "enter", "arrowdown", "pageup", "f1", ","); `text` is what it types, if anything.
// A key goes to the focused element and then its ancestors until a listener consumes it; what nobody
// consumed goes on to the window's key bindings.
struct KeyEvent {
    std::string key;
    std::string text;
    Modifiers modifiers;
    bool is_repeat = false;

    void consume() const { is_consumed = true; }
    mutable bool is_consumed = false;
};

}  // namespace framework::ui
