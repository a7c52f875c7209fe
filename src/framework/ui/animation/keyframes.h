#pragma once
// Keyframes: a sequence of tweens of one value played one after the other, repeated a number of times
// or without end (a spinner's turn, a breathing pulse, a bar loop). Each keyframe starts where the
// previous one ended; a pass may first jump to a fixed start value, which a loop that does not end
// where it began needs (0 → 360 degrees, then 0 again).
// Plain values; any thread.

#include "framework/tasks/clock.h"
#include "framework/ui/animation/easing.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace framework::ui::animation {

struct Keyframe {
    float to = 0;
    tasks::Duration duration{};
    Easing easing = Easing::linear();

    bool operator==(const Keyframe&) const = default;
};

struct Repeat {
    std::uint32_t times = 1;  // passes; 0 counts as 1
    bool endless = false;

    static Repeat once() { return {}; }
    static Repeat count(std::uint32_t passes) { return {passes, false}; }
    static Repeat endlessly() { return {1, true}; }

    bool operator==(const Repeat&) const = default;
};

struct Keyframes {
    // When set, every pass starts by jumping to this value; otherwise the first pass starts from the
    // value's current value and each later pass from where the previous one ended.
    std::optional<float> from;
    std::vector<Keyframe> frames;
    Repeat repeat;

    bool operator==(const Keyframes&) const = default;
};

}  // namespace framework::ui::animation
