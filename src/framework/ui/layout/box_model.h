#pragma once
// BoxModel: one node's style lengths resolved to px against its containing block: margins, padding and
// border per edge, and its preferred, min and max sizes per axis (absent when auto or not resolvable).
// Sizes are border-box, so no size may leave less room than the padding and border take: clamp() says so.
// Plain value; engine thread (inside layout).

#include "framework/ui/layout/geometry.h"
#include "framework/ui/layout/layout_style.h"

#include <optional>

namespace framework::ui::layout {

struct BoxModel {
    Edges<float> margin;
    Edges<float> padding;
    Edges<float> border;
    Axes<std::optional<float>> size;
    Axes<std::optional<float>> min_size;  // absent: auto (the automatic minimum of a flex item, else 0)
    Axes<std::optional<float>> max_size;  // absent: none

    float padding_border(Axis axis) const { return sum_along(padding, axis) + sum_along(border, axis); }
    float margins(Axis axis) const { return sum_along(margin, axis); }

    // Applies max, then min (min wins, as in CSS), then the padding-and-border floor.
    float clamp(Axis axis, float value) const;
    // The same with the minimum given by the caller (a flex item's automatic minimum).
    float clamp(Axis axis, float value, float min_value) const;
};

// Percent margins and padding resolve against the containing block's width on every side, as in CSS;
// percent sizes against the containing block's size along their own axis. `containing` holds the
// containing block's content size where it is definite.
BoxModel resolve_box_model(const LayoutStyle& style, Axes<std::optional<float>> containing);

}  // namespace framework::ui::layout
