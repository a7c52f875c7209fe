#pragma once
// The input events the platform delivers to elements through Element::on<E>() listeners.
// Positions are in logical px, relative to the element (x, y) and to the window (window_x, window_y);
// time stamps are on the framework clock in ms. The input layer decides which element receives what:
// pointer capture, stopping a press at the innermost element that handles it, focus and key routing.
// Plain values; engine thread.

#include <cstdint>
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
    enum class Phase : std::uint8_t { down, move, up, cancel };

    Phase phase = Phase::down;
    float x = 0;
    float y = 0;
    float window_x = 0;
    float window_y = 0;
    double time_ms = 0;
    float travelled = 0;  // distance from the down, in px
    Modifiers modifiers;
};

struct WheelEvent {
    enum class Mode : std::uint8_t { lines, pixels };

    Mode mode = Mode::pixels;
    float dx = 0;
    float dy = 0;  // positive scrolls down
    float x = 0;
    float y = 0;
    bool fine = false;  // the raw delta was not a whole number of notches
};

struct HoverEvent {
    bool entered = true;  // false: left
    float x = 0;
    float y = 0;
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
struct KeyEvent {
    std::string key;
    std::string text;
    Modifiers modifiers;
    bool is_repeat = false;
};

}  // namespace framework::ui
