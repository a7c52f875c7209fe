#pragma once
// looping_animation: animation steps of one value chained into one sequence, each step starting where the
// previous one ended. The caller decides how often the sequence repeats (the live badge's breathing dot
// repeats it without end) and starts it on the value.
// Plain values; any thread (playing them is the engine thread's).

#include "framework/ui/animation/keyframes.h"

#include <optional>
#include <vector>

namespace tolvex::pages {

// One pass of `steps`, in list order. With `from`, every pass first jumps to it (a loop that ends where
// it began needs none).
[[nodiscard]] framework::ui::animation::Keyframes looping_animation(
    std::vector<framework::ui::animation::Keyframe> steps, std::optional<float> from = std::nullopt);

}  // namespace tolvex::pages
