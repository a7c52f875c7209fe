#pragma once
// LayoutInput and LayoutOutput: the question a parent asks of a child during layout, and the answer.
// The same node is asked several questions in one pass (its max-content basis, its height at a width,
// its final box); each question is a value, so answers can be cached by comparing questions.
// Plain values; engine thread (inside LayoutTree::compute_layout).

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/geometry.h"

#include <cstdint>
#include <optional>

namespace framework::ui::layout {

// ComputeSize only answers with a size; PerformLayout also places every descendant and writes boxes.
enum class RunMode : std::uint8_t { ComputeSize, PerformLayout };

// InherentSize applies the node's own width/height/min/max; ContentSize ignores them, which is what the
// automatic minimum size of a flex item asks for ("how small can the content get").
enum class SizingMode : std::uint8_t { InherentSize, ContentSize };

struct LayoutInput {
    // Border-box sizes the parent has already fixed.
    Axes<std::optional<float>> known;
    // Whether a known size may serve as the reference of the children's percentages. A column item's
    // height after flexing in a column whose own height came from its content is known but not definite.
    Axes<bool> known_is_definite = Axes<bool>::both(true);
    // The containing block's content size, the reference of this node's own percentages, when definite.
    Axes<std::optional<float>> parent_size;
    // Border-box room offered where the size is not known (margins already taken away).
    Axes<AvailableSpace> available = Axes<AvailableSpace>::both(AvailableSpace::max_content());
    RunMode run_mode = RunMode::ComputeSize;
    SizingMode sizing_mode = SizingMode::InherentSize;

    bool operator==(const LayoutInput&) const = default;
};

// What an intrinsic width may depend on beyond the subtree: the node's definite content height (its own, or
// the one its parent fixed), else its maximum content height. A wrapping column breaks its lines at the
// height (else at the maximum), and children's percentage heights resolve against it. Most widths depend on
// neither.
struct HeightConstraint {
    std::optional<float> inner_height;
    std::optional<float> inner_max_height;

    bool operator==(const HeightConstraint&) const = default;
};

// An intrinsic width, and whether it came out of the height constraint (so it holds for that one only).
struct IntrinsicWidth {
    float width = 0;
    bool depends_on_height = false;
};

struct LayoutOutput {
    Size size;          // border box
    Size content_size;  // see LayoutBox::content_width
};

}  // namespace framework::ui::layout
