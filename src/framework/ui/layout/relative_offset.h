#pragma once
// The visual shift of a relatively positioned box: left wins over right and top over bottom, percentages
// resolve against the containing block's content size (an indefinite height makes top and bottom auto).
// Layout places the box first and shifts it afterwards, so its siblings never move.
// Pure function; engine thread (inside layout).

#include "framework/ui/layout/geometry.h"
#include "framework/ui/layout/layout_style.h"

#include <optional>

namespace framework::ui::layout {

inline Size relative_offset(const LayoutStyle& style, Axes<std::optional<float>> containing) {
    Size offset;
    if (style.position != Position::Relative)
        return offset;
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        if (const auto start = style.inset[start_edge(axis)].resolve(containing[axis]))
            offset[axis] = *start;
        else if (const auto end = style.inset[end_edge(axis)].resolve(containing[axis]))
            offset[axis] = -*end;
    }
    return offset;
}

}  // namespace framework::ui::layout
