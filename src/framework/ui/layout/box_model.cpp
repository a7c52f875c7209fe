/*
 * Resolves a node's style lengths to px once per containing block, then lets callers limit any
 * candidate size against the result. The two-argument clamp() passes the stored minimum, or 0 when
 * it is auto, to the three-argument one, which applies the limits. Negative padding and border are
 * raised to 0 here, while margins may stay negative.
 */
#include "framework/ui/layout/box_model.h"

#include <algorithm>

namespace framework::ui::layout {

float BoxModel::clamp(Axis axis, float value) const {
    return clamp(axis, value, min_size[axis].value_or(0.0f));
}

// The last step applied wins: 100 with a maximum of 40, a minimum of 60 and 70 of padding and
// border goes 40, 60, 70.
float BoxModel::clamp(Axis axis, float value, float min_value) const {
    if (max_size[axis])
        value = std::min(value, *max_size[axis]);
    value = std::max(value, min_value);
    return std::max(value, padding_border(axis));
}

BoxModel resolve_box_model(const LayoutStyle& style, Axes<std::optional<float>> containing) {
    BoxModel box;
    const auto width_reference = containing.horizontal();
    for (auto edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        box.margin[edge] = style.margin[edge].resolve_or_zero(width_reference);
        box.padding[edge] = std::max(0.0f, style.padding[edge].resolve_or_zero(width_reference));
        box.border[edge] = std::max(0.0f, style.border[edge]);
    }
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        box.size[axis] = style.size[axis].resolve(containing[axis]);
        box.max_size[axis] = style.max_size[axis].resolve(containing[axis]);
        // A percentage minimum against an indefinite reference is zero, not auto: it must not switch on
        // the automatic minimum.
        if (!style.min_size[axis].is_auto())
            box.min_size[axis] = style.min_size[axis].resolve(containing[axis]).value_or(0.0f);
    }
    return box;
}

}  // namespace framework::ui::layout
