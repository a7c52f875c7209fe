#pragma once
// ElementState: the per-element state bits that state variants of a style react to. The input layer
// sets hover, pressed and focus; components set disabled and selected; group bits are derived from the
// nearest ancestor marked as a group. Tests set them directly.
// Plain values; any thread.

#include <cstdint>

namespace framework::ui {

enum class State : std::uint16_t {
    None = 0,
    Hover = 1 << 0,
    Pressed = 1 << 1,  // "active"
    Focus = 1 << 2,
    FocusVisible = 1 << 3,  // keyboard focus only
    FocusWithin = 1 << 4,
    Disabled = 1 << 5,
    Selected = 1 << 6,
    GroupHover = 1 << 7,    // derived: the nearest group ancestor is hovered
    GroupPressed = 1 << 8,  // derived: the nearest group ancestor is pressed
};

using StateMask = std::uint16_t;

constexpr StateMask operator|(State a, State b) {
    return StateMask(StateMask(a) | StateMask(b));
}
constexpr StateMask mask(State state) {
    return StateMask(state);
}
constexpr bool has_state(StateMask bits, State state) {
    return (bits & StateMask(state)) != 0;
}

}  // namespace framework::ui
