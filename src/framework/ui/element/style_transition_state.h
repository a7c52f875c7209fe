#pragma once
// StyleTransitionState: what an element keeps while style transitions move its painted values: per
// channel (a colour, the opacity or one part of the transform) where the move started and where it
// ends, one progress value that the animation clock eases from 0 to 1, and the style as painted now.
// The record is made when the element's first transition starts and kept for its lifetime, so the
// progress values and their watchers are made once per channel, not once per transition.
// Engine thread only; owned by its element (style_transitions.h runs it).

#include "framework/reactive/effect.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/style/computed_style.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace framework::ui {

// The painted properties a transition can move. Colours, opacity and the transform change nothing that
// layout reads, so a transition of them costs repaints only.
enum class TransitionChannel : std::uint8_t {
    Background,
    Colour,
    BorderLeft,
    BorderTop,
    BorderRight,
    BorderBottom,
    Outline,
    Opacity,
    TranslateX,
    TranslateY,
    Scale,
    Rotate,
};
inline constexpr std::size_t TRANSITION_CHANNEL_COUNT = 12;

struct ChannelMotion {
    bool is_running = false;
    // Bumped by every start, so the completion of a replaced move is told apart from the current one.
    std::uint64_t serial = 0;
    Rgba from_colour;
    Rgba to_colour;
    float from = 0;
    float to = 0;
    animation::AnimatedValue progress;  // 0 at the start, 1 at the end, eased by the clock
    reactive::Effect watcher;           // repaints the element on every change of progress
};

struct StyleTransitionState {
    StyleTransitionState() = default;
    // Keeps the thread's count of moving colours right when the element goes while its colour moves.
    ~StyleTransitionState();
    StyleTransitionState(const StyleTransitionState&) = delete;
    StyleTransitionState& operator=(const StyleTransitionState&) = delete;

    std::array<std::optional<ChannelMotion>, TRANSITION_CHANNEL_COUNT> channels;
    // The computed style with every running channel at its current value; valid while running > 0.
    ComputedStyle painted;
    std::size_t running = 0;
};

}  // namespace framework::ui
