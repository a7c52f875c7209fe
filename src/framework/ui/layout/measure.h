#pragma once
// The measure callback: how a leaf with intrinsic content (text, an image, an SVG) tells layout its size.
// Layout owns no fonts and no pixels; the element tree supplies one callback per leaf and marks the leaf
// dirty when the content changes. A callback must not change the layout tree (that would re-enter layout).
// Called on the engine thread, during LayoutTree::compute_layout only.

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/geometry.h"

#include <functional>
#include <optional>

namespace framework::ui::layout {

// All sizes are of the content box (padding and border already taken away).
struct MeasureInput {
    // Sizes layout has already fixed: the answer in that axis is ignored. Text wraps at a known width.
    Axes<std::optional<float>> known;
    // Room offered where the size is not fixed: text wraps at a definite width, at every break
    // opportunity under min-content (so its width is the longest word), and never under max-content.
    Axes<AvailableSpace> available = Axes<AvailableSpace>::both(AvailableSpace::max_content());

    bool operator==(const MeasureInput&) const = default;
};

// How far a line of text may pass the width it wraps at and still hold its last word. Browsers lay text out
// in 1/64 px units: the width offered loses up to one unit when it is rounded down, and a line may pass it by
// one more. Text measurers that stand for a browser's (the layout tools and tests) wrap with this allowance.
inline constexpr float LINE_FIT_TOLERANCE = 1.99f / 64.0f;

// Returns the content size. An image returns its natural size, scaled to keep its ratio when one side is
// known; text returns its widest line and the height of its lines.
using MeasureFunction = std::function<Size(const MeasureInput&)>;

}  // namespace framework::ui::layout
