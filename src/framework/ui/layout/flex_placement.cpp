// Steps 15 and 16 of the flex algorithm: the final layout of every item at its flexed size, its position
// (shifted by relative insets), and the absolutely positioned children.

#include "framework/ui/layout/absolute_layout.h"
#include "framework/ui/layout/flex_layout.h"
#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/relative_offset.h"

#include <algorithm>

namespace framework::ui::layout {

// Step 15: lay out each item's subtree at its final size and place it. A stretched cross size counts as
// definite for the item's children's percentages; a main size as is_main_size_definite says.
void FlexLayout::lay_out_items() {
    const auto main = m_axes.main;
    const auto cross = m_axes.cross;
    const auto reference = percent_reference();
    Size extent;
    for (const auto& item : m_items) {
        LayoutInput input;
        input.known[main] = item.target_main_size;
        input.known[cross] = item.target_cross_size;
        input.known_is_definite[main] = is_main_size_definite(item);
        input.known_is_definite[cross] =
            cross == Axis::Horizontal || item.is_stretched || item.box.size[cross].has_value();
        input.parent_size = reference;
        input.available[main] = AvailableSpace::definite(item.target_main_size);
        input.available[cross] = AvailableSpace::definite(item.target_cross_size);
        input.run_mode = RunMode::PerformLayout;
        const auto size = m_pass.compute(item.node, input).size;

        const auto shift = relative_offset(*item.style, reference);
        Size position;
        position[main] = item.main_position;
        position[cross] = item.cross_position;
        m_pass.set_position(item.node, position.width + shift.width, position.height + shift.height);
        for (auto axis : {Axis::Horizontal, Axis::Vertical})
            extent[axis] = std::max(extent[axis], position[axis] + size[axis] + item.box.margin[end_edge(axis)]);
    }

    LayoutInput hidden;
    hidden.run_mode = RunMode::PerformLayout;
    for (auto child : m_hidden_children)
        m_pass.compute(child, hidden);

    // The scrollable extent, measured like the border box: from the container's origin to the farthest
    // margin edge plus the end padding, and never less than the box itself minus its end border.
    Size content;
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        const auto end = end_edge(axis);
        const auto box_extent = *m_known[axis] - m_box.border[end];
        content[axis] = std::max(box_extent, extent[axis] + m_box.padding[end]);
    }
    m_content_size = content;
}

// Step 16: absolutely positioned children, against the container's final padding box.
void FlexLayout::lay_out_absolute_children() {
    AbsoluteContainer container;
    container.style = &m_style;
    container.box = m_box;
    container.border_box = Size{*m_known.horizontal(), *m_known.vertical()};
    container.axes = m_axes;
    for (auto child : m_absolute_children)
        lay_out_absolute_child(m_pass, child, container);
}

}  // namespace framework::ui::layout
