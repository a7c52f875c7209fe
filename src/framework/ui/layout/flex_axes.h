#pragma once
// FlexAxes: a flex container's direction resolved once into a main and a cross axis, so the steps of the
// algorithm speak of main and cross sizes and never test for row or column themselves.
// Plain value; engine thread (inside layout).

#include "framework/ui/layout/geometry.h"
#include "framework/ui/layout/layout_style.h"

namespace framework::ui::layout {

struct FlexAxes {
    Axis main = Axis::Vertical;
    Axis cross = Axis::Horizontal;

    constexpr explicit FlexAxes(FlexDirection direction)
        : main(direction == FlexDirection::Row ? Axis::Horizontal : Axis::Vertical), cross(other_axis(main)) {}

    constexpr bool is_row() const { return main == Axis::Horizontal; }
    constexpr Edge main_start() const { return start_edge(main); }
    constexpr Edge main_end() const { return end_edge(main); }
    constexpr Edge cross_start() const { return start_edge(cross); }
    constexpr Edge cross_end() const { return end_edge(cross); }

    // A size given as (main, cross) turned back into (width, height).
    constexpr Size to_size(float main_size, float cross_size) const {
        Size size;
        size[main] = main_size;
        size[cross] = cross_size;
        return size;
    }
};

}  // namespace framework::ui::layout
