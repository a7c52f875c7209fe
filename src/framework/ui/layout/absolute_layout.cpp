#include "framework/ui/layout/absolute_layout.h"

#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/layout_tree.h"

#include <algorithm>

namespace framework::ui::layout {

namespace {

// The offset of a box of outer size `outer` inside `space` px, as the container's only flex item.
float static_offset(Align align, float space, float outer) {
    const auto free = space - outer;
    if (align == Align::Center)
        return free / 2;
    if (align == Align::FlexEnd)
        return free;
    return 0;
}

Align main_axis_alignment(Justify justify) {
    switch (justify) {
        case Justify::Center:
        case Justify::SpaceAround:
        case Justify::SpaceEvenly:
            return Align::Center;
        case Justify::FlexEnd:
            return Align::FlexEnd;
        case Justify::FlexStart:
        case Justify::SpaceBetween:
            break;
    }
    return Align::FlexStart;
}

}  // namespace

void lay_out_absolute_child(LayoutPass& pass, NodeId child, const AbsoluteContainer& container) {
    const auto& style = pass.node(child).style;
    // The containing block is the container's padding box.
    Axes<std::optional<float>> padding_box;
    for (auto axis : {Axis::Horizontal, Axis::Vertical})
        padding_box[axis] = std::max(0.0f, container.border_box[axis] - sum_along(container.box.border, axis));
    const auto box = resolve_box_model(style, padding_box);
    Edges<std::optional<float>> inset;
    for (auto edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        const auto axis = edge == Edge::Left || edge == Edge::Right ? Axis::Horizontal : Axis::Vertical;
        inset[edge] = style.inset[edge].resolve(padding_box[axis]);
    }
    // The room between the insets that are set, less the margins.
    const auto room = [&](Axis axis) {
        return *padding_box[axis] - inset[start_edge(axis)].value_or(0) - inset[end_edge(axis)].value_or(0) -
               box.margins(axis);
    };
    const auto both_insets = [&](Axis axis) {
        return inset[start_edge(axis)].has_value() && inset[end_edge(axis)].has_value();
    };

    LayoutInput input;
    input.parent_size = padding_box;
    if (box.size.horizontal())
        input.known.horizontal() = box.clamp(Axis::Horizontal, *box.size.horizontal());
    else if (both_insets(Axis::Horizontal))
        input.known.horizontal() = box.clamp(Axis::Horizontal, room(Axis::Horizontal));
    else
        input.known.horizontal() = pass.fit_content_width(child, box, std::max(0.0f, room(Axis::Horizontal)));
    if (box.size.vertical())
        input.known.vertical() = box.clamp(Axis::Vertical, *box.size.vertical());
    else if (both_insets(Axis::Vertical))
        input.known.vertical() = box.clamp(Axis::Vertical, room(Axis::Vertical));
    input.available.horizontal() = AvailableSpace::definite(*input.known.horizontal());
    input.available.vertical() = AvailableSpace::definite(std::max(0.0f, room(Axis::Vertical)));
    // A height that comes from the content is not a percentage reference for the child's children.
    input.known_is_definite.vertical() = input.known.vertical().has_value();
    input.run_mode = RunMode::PerformLayout;
    const auto size = pass.compute(child, input).size;

    Size position;
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        const auto start = start_edge(axis);
        const auto end = end_edge(axis);
        if (inset[start]) {
            position[axis] = container.box.border[start] + *inset[start] + box.margin[start];
        } else if (inset[end]) {
            position[axis] =
                container.border_box[axis] - container.box.border[end] - *inset[end] - box.margin[end] - size[axis];
        } else {
            const auto align =
                axis == container.axes.main
                    ? main_axis_alignment(container.style->justify_content)
                    : (style.align_self == Align::Auto ? container.style->align_items : style.align_self);
            const auto content_start = container.box.border[start] + container.box.padding[start];
            const auto content_size = container.border_box[axis] - container.box.padding_border(axis);
            position[axis] =
                content_start + static_offset(align, content_size, size[axis] + box.margins(axis)) + box.margin[start];
        }
    }
    pass.set_position(child, position.width, position.height);
}

}  // namespace framework::ui::layout
