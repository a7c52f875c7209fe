// Steps 7 to 11 of the flex algorithm: cross sizes of items, of lines and of the container, and stretching.

#include "framework/ui/layout/flex_layout.h"
#include "framework/ui/layout/layout_pass.h"

#include <algorithm>

namespace framework::ui::layout {

// Step 7: each item's cross size at its flexed main size: its own cross size, else (a row item) its
// content's height at its flexed width, else (a column item) the width it was measured at, or, when that
// was not the container's, its fit-content width at its flexed height.
void FlexLayout::determine_hypothetical_cross_sizes() {
    const auto cross = m_axes.cross;
    const auto reference = percent_reference();
    for (auto& item : m_items) {
        if (item.box.size[cross]) {
            item.hypothetical_cross_size = item.box.clamp(cross, *item.box.size[cross]);
        } else if (!m_axes.is_row()) {
            item.hypothetical_cross_size = item.measuring_cross_size.value_or(0);
            if (!is_stretched_across(item))
                item.hypothetical_cross_size = fit_content_at_main_size(item, inner(cross));
        } else {
            LayoutInput input;
            input.known.horizontal() = item.target_main_size;
            input.parent_size = reference;
            input.available.horizontal() = AvailableSpace::definite(item.target_main_size);
            input.available.vertical() = m_available_inner.vertical().shrunk_by(item.box.margins(Axis::Vertical));
            item.hypothetical_cross_size = m_pass.compute(item.node, input).size.height;
        }
    }
}

// A column item's fit-content width in `room` (less its margins) at its flexed height when that is definite
// (a wrapping column inside breaks its lines there), else at its own height.
float FlexLayout::fit_content_at_main_size(const FlexItem& item, float room) {
    auto box = item.box;
    if (is_main_size_definite(item))
        box.size[m_axes.main] = item.target_main_size;
    return m_pass.fit_content_width(item.node, box, std::max(0.0f, room - item.box.margins(m_axes.cross)));
}

// Step 8: a single line fills a container whose cross size is known; otherwise a line is as thick as its
// thickest item (and a single line keeps within the container's min and max cross size).
void FlexLayout::calculate_line_cross_sizes() {
    const auto cross = m_axes.cross;
    const bool is_single_line = m_style.flex_wrap == FlexWrap::NoWrap;
    for (auto& line : m_lines) {
        if (is_single_line && m_inner[cross]) {
            line.cross_size = inner(cross);
            continue;
        }
        line.cross_size = 0;
        for (const auto& item : items_of(line))
            line.cross_size = std::max(line.cross_size, item.outer(cross, item.hypothetical_cross_size));
        if (is_single_line && m_input.sizing_mode == SizingMode::InherentSize) {
            const auto padding_border = m_box.padding_border(cross);
            line.cross_size = m_box.clamp(cross, line.cross_size + padding_border) - padding_border;
        }
    }
}

// Step 9: a container whose cross size is not fixed (a row of auto height) wraps its lines and the gaps
// between them, within its own min and max.
void FlexLayout::determine_container_cross_size() {
    const auto cross = m_axes.cross;
    if (m_inner[cross])
        return;
    float content = 0;
    for (const auto& line : m_lines)
        content += line.cross_size;
    if (m_lines.size() > 1)
        content += m_cross_gap * static_cast<float>(m_lines.size() - 1);
    auto border_box = content + m_box.padding_border(cross);
    border_box = m_input.sizing_mode == SizingMode::InherentSize ? m_box.clamp(cross, border_box)
                                                                 : std::max(border_box, m_box.padding_border(cross));
    m_known[cross] = border_box;
    m_inner[cross] = border_box - m_box.padding_border(cross);
    m_inner_is_definite[cross] = false;
}

// Step 10: with align-content stretch, the lines of a wrapping container share the cross space left over.
void FlexLayout::stretch_lines() {
    if (m_style.flex_wrap != FlexWrap::Wrap || m_style.align_content != AlignContent::Stretch)
        return;
    float used = 0;
    for (const auto& line : m_lines)
        used += line.cross_size;
    used += m_cross_gap * static_cast<float>(m_lines.size() - 1);
    const auto free = inner(m_axes.cross) - used;
    if (free <= 0)
        return;
    for (auto& line : m_lines)
        line.cross_size += free / static_cast<float>(m_lines.size());
}

// Step 11: a stretched item with an auto cross size takes its line's cross size, within its min and max. A
// column item of auto width that is not stretched fits its content, at its flexed height, into its line (a
// wrapping column's line, else the container).
void FlexLayout::determine_used_cross_sizes() {
    const auto cross = m_axes.cross;
    for (const auto& line : m_lines) {
        for (auto& item : items_of(line)) {
            // A percentage cross size that cannot resolve is auto for sizing but still not stretched.
            item.is_stretched = item.align == Align::Stretch && item.style->size[cross].is_auto();
            const auto room = std::max(0.0f, line.cross_size - item.box.margins(cross));
            if (item.is_stretched) {
                item.target_cross_size = item.box.clamp(cross, room);
            } else if (!m_axes.is_row() && !item.box.size[cross] && m_style.flex_wrap == FlexWrap::Wrap) {
                item.target_cross_size = fit_content_at_main_size(item, line.cross_size);
            } else {
                item.target_cross_size = item.hypothetical_cross_size;
            }
        }
    }
}

}  // namespace framework::ui::layout
