#include "framework/ui/layout/flex_intrinsic.h"

#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/layout_tree.h"

#include <algorithm>

namespace framework::ui::layout {

namespace {

// One child's outer width contribution. Percentages count as auto: the reference is what is being computed.
float contribution(LayoutPass& pass, NodeId child, AvailableSpace::Kind kind, bool is_row_item) {
    const auto& style = pass.node(child).style;
    const auto box = resolve_box_model(style, {});
    auto width = box.size.horizontal() ? *box.size.horizontal() : pass.intrinsic_width(child, kind);
    if (is_row_item) {
        auto basis = style.flex_basis.resolve(std::nullopt);
        if (!basis && style.flex_basis.is_auto())
            basis = box.size.horizontal();
        if (basis) {
            const auto base = std::max(*basis, box.padding_border(Axis::Horizontal));
            if (style.flex_grow == 0)
                width = std::min(width, base);
            if (style.flex_shrink == 0)
                width = std::max(width, base);
        }
    }
    return box.clamp(Axis::Horizontal, width) + box.margins(Axis::Horizontal);
}

}  // namespace

float flex_intrinsic_width(LayoutPass& pass, NodeId container, AvailableSpace::Kind kind) {
    const auto& style = pass.node(container).style;
    const bool is_row = style.flex_direction == FlexDirection::Row;
    const float gap = std::max(0.0f, style.gap.horizontal().resolve_or_zero(std::nullopt));
    const bool adds_up = is_row && !(style.flex_wrap == FlexWrap::Wrap && kind == AvailableSpace::Kind::MinContent);

    float width = 0;
    std::size_t count = 0;
    for (auto child : pass.node(container).children) {
        const auto& child_style = pass.node(child).style;
        if (child_style.display == Display::None || child_style.position == Position::Absolute)
            continue;
        const auto outer = contribution(pass, child, kind, is_row);
        width = adds_up ? width + outer : std::max(width, outer);
        ++count;
    }
    if (adds_up && count > 1)
        width += gap * static_cast<float>(count - 1);
    return width;
}

}  // namespace framework::ui::layout
