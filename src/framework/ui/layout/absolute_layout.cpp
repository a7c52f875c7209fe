#include "framework/ui/layout/absolute_layout.h"

#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/layout_tree.h"

#include <algorithm>
#include <limits>

namespace framework::ui::layout {

namespace {

// Which way the free space of an axis goes: the box keeps to the start, to the end, or to the middle.
enum class Bias { Start, Center, End };

// The stretch of the containing block (its padding box) that the box is placed in along one axis: between
// the insets that are set, or, with neither set, from the box's static position towards the far edge (both
// edges when it is centred). Offsets are from the padding box's start edge and its end edge.
struct InsetRange {
    float start = 0;
    float end = 0;
    Bias bias = Bias::Start;
    bool has_both_insets = false;

    float size(float available) const { return available - start - end; }

    void give(float amount, Bias towards) {
        if (towards == Bias::Start)
            end += amount;
        else if (towards == Bias::End)
            start += amount;
        else {
            start += amount / 2;
            end += amount / 2;
        }
    }
};

// Where the box would sit as the container's only flex item, as a bias along one axis of the container.
Bias static_bias(Axis axis, const AbsoluteContainer& container, const LayoutStyle& style) {
    if (axis == container.axes.main) {
        switch (container.style->justify_content) {
            case Justify::Center:
            case Justify::SpaceAround:
            case Justify::SpaceEvenly:
                return Bias::Center;
            case Justify::FlexEnd:
                return Bias::End;
            case Justify::FlexStart:
            case Justify::SpaceBetween:
                break;
        }
        return Bias::Start;
    }
    const auto align = style.align_self == Align::Auto ? container.style->align_items : style.align_self;
    if (align == Align::Center)
        return Bias::Center;
    if (align == Align::FlexEnd)
        return Bias::End;
    return Bias::Start;
}

// With both insets set, the box aligns within them by its own self-alignment: align-self in the vertical
// axis (auto meaning normal, not the parent's align-items), normal (the start) in the horizontal one.
Bias self_alignment_bias(Axis axis, const LayoutStyle& style) {
    if (axis == Axis::Horizontal)
        return Bias::Start;
    if (style.align_self == Align::Center)
        return Bias::Center;
    if (style.align_self == Align::FlexEnd)
        return Bias::End;
    return Bias::Start;
}

bool has_explicit_alignment(Axis axis, const LayoutStyle& style) {
    return axis == Axis::Vertical && style.align_self != Align::Auto;
}

InsetRange inset_range(Axis axis, float available, const Edges<std::optional<float>>& inset,
                       const AbsoluteContainer& container, const LayoutStyle& style) {
    const auto& start = inset[start_edge(axis)];
    const auto& end = inset[end_edge(axis)];
    InsetRange range;
    if (start || end) {
        range.start = start.value_or(0);
        range.end = end.value_or(0);
        range.has_both_insets = start && end;
        range.bias = !start ? Bias::End : (!end ? Bias::Start : self_alignment_bias(axis, style));
    } else {
        // The static position, from the padding box's start edge: the content box's start, middle or end.
        const auto& box = container.box;
        const auto padding_start = box.padding[start_edge(axis)];
        const auto content = available - sum_along(box.padding, axis);
        range.bias = static_bias(axis, container, style);
        if (range.bias == Bias::Start) {
            range.start = padding_start;
        } else if (range.bias == Bias::End) {
            range.end = available - padding_start - content;
        } else {
            const auto offset = padding_start + content / 2;
            const auto half = std::min(offset, available - offset);
            range.start = offset - half;
            range.end = available - offset - half;
        }
    }
    // A range that the insets turned inside out is empty, on the side its weaker edge gives way to.
    if (const auto size = range.size(available); size < 0)
        range.give(size, range.has_both_insets ? Bias::Start : range.bias);
    return range;
}

// The offset of the margin box's start from the padding box's start. An explicitly aligned box between two
// insets that it overflows is kept inside them (or inside the containing block) from the start edge first;
// a containing block that clips scrolls to its end, so there the box may overflow the end edge.
float place(InsetRange range, float available, float margin_box, Bias bias, bool keeps_inside, bool may_overflow_end) {
    const auto original = range;
    range.give(available - range.start - range.end - margin_box, bias);
    if (keeps_inside) {
        const bool fits = margin_box <= original.size(available);
        const auto safe_start = fits ? original.start : std::min(original.start, 0.0f);
        const auto safe_end = fits               ? original.end
                              : may_overflow_end ? -std::numeric_limits<float>::infinity()
                                                 : std::min(original.end, 0.0f);
        if (range.end < safe_end) {
            range.start += range.end - safe_end;
            range.end = safe_end;
        }
        if (range.start < safe_start) {
            range.end += range.start - safe_start;
            range.start = safe_start;
        }
    }
    return range.start;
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
    Axes<InsetRange> ranges;
    for (auto axis : {Axis::Horizontal, Axis::Vertical})
        ranges[axis] = inset_range(axis, *padding_box[axis], inset, container, style);
    const auto room = [&](Axis axis) {
        return std::max(0.0f, ranges[axis].size(*padding_box[axis]) - box.margins(axis));
    };
    // An auto size stretches between two insets unless the box aligns itself otherwise; else it fits its
    // content into the room.
    const auto stretches = [&](Axis axis) {
        return ranges[axis].has_both_insets &&
               (axis == Axis::Horizontal || style.align_self == Align::Auto || style.align_self == Align::Stretch);
    };

    LayoutInput input;
    input.parent_size = padding_box;
    if (box.size.vertical())
        input.known.vertical() = box.clamp(Axis::Vertical, *box.size.vertical());
    else if (stretches(Axis::Vertical))
        input.known.vertical() = box.clamp(Axis::Vertical, room(Axis::Vertical));
    if (box.size.horizontal()) {
        input.known.horizontal() = box.clamp(Axis::Horizontal, *box.size.horizontal());
    } else if (stretches(Axis::Horizontal)) {
        input.known.horizontal() = box.clamp(Axis::Horizontal, room(Axis::Horizontal));
    } else {
        // A stretched height is known before the width: a wrapping column breaks its lines there.
        auto sizing_box = box;
        sizing_box.size.vertical() = input.known.vertical();
        input.known.horizontal() = pass.fit_content_width(child, sizing_box, room(Axis::Horizontal));
    }
    input.available.horizontal() = AvailableSpace::definite(*input.known.horizontal());
    input.available.vertical() = AvailableSpace::definite(room(Axis::Vertical));
    // A height that comes from the content is not a percentage reference for the child's children.
    input.known_is_definite.vertical() = input.known.vertical().has_value();
    input.run_mode = RunMode::PerformLayout;
    const auto size = pass.compute(child, input).size;

    Size position;
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        const auto& range = ranges[axis];
        const auto bias = range.bias;
        const bool keeps_inside = range.has_both_insets && has_explicit_alignment(axis, style);
        const auto margin_box = size[axis] + box.margins(axis);
        position[axis] = container.box.border[start_edge(axis)] +
                         place(range, *padding_box[axis], margin_box, bias, keeps_inside,
                               container.style->overflow != Overflow::Visible) +
                         box.margin[start_edge(axis)];
    }
    pass.set_position(child, position.width, position.height);
}

}  // namespace framework::ui::layout
