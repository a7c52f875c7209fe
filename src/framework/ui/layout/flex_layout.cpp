// The flex algorithm's driver and its first steps: items, available space, base sizes, lines, main size.
// Later steps live in flex_lengths.cpp (6), flex_cross.cpp (7-11), flex_align.cpp (12-14) and
// flex_placement.cpp (15-16).

#include "framework/ui/layout/flex_layout.h"

#include "framework/ui/layout/layout_pass.h"
#include "framework/ui/layout/layout_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework::ui::layout {

FlexLayout::FlexLayout(LayoutPass& pass, NodeId container, const LayoutInput& input, const BoxModel& box,
                       Axes<std::optional<float>> known)
    : m_pass(pass),
      m_container(container),
      m_style(pass.node(container).style),
      m_input(input),
      m_box(box),
      m_axes(m_style.flex_direction),
      m_known(known) {
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        if (m_known[axis])
            m_inner[axis] = std::max(0.0f, *m_known[axis] - m_box.padding_border(axis));
        // A size the parent fixed is a percentage reference only if the parent says so; one from the
        // container's own style always is.
        m_inner_is_definite[axis] = input.known[axis] ? input.known_is_definite[axis] : m_known[axis].has_value();
    }
}

LayoutOutput FlexLayout::run() {
    generate_flex_items();
    determine_available_space();
    determine_flex_base_sizes();
    collect_flex_lines();
    determine_container_main_size();
    if (m_input.run_mode == RunMode::ComputeSize && m_known[m_axes.cross])
        return result();
    resolve_flexible_lengths();
    determine_hypothetical_cross_sizes();
    calculate_line_cross_sizes();
    determine_container_cross_size();
    if (m_input.run_mode == RunMode::ComputeSize)
        return result();
    stretch_lines();
    determine_used_cross_sizes();
    distribute_main_axis_space();
    align_lines();
    align_items_in_lines();
    lay_out_items();
    lay_out_absolute_children();
    return result();
}

// Step 1: every child that takes part in flex layout becomes an item; absolutely positioned children are
// laid out at the end (step 16) and display-none children only have their boxes cleared.
void FlexLayout::generate_flex_items() {
    const auto reference = percent_reference();
    for (auto child : m_pass.node(m_container).children) {
        const auto& style = m_pass.node(child).style;
        if (style.display == Display::None) {
            m_hidden_children.push_back(child);
            continue;
        }
        if (style.position == Position::Absolute) {
            m_absolute_children.push_back(child);
            continue;
        }
        FlexItem item;
        item.node = child;
        item.style = &style;
        item.box = resolve_box_model(style, reference);
        item.align = style.align_self == Align::Auto ? m_style.align_items : style.align_self;
        if (item.align == Align::Auto)
            item.align = Align::Stretch;
        m_items.push_back(item);
    }
}

// Step 2: the room the items have where the container's content size is not known yet, and the gaps.
// Percentage gaps need a definite content size, as percentage sizes do.
void FlexLayout::determine_available_space() {
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        m_available_inner[axis] = m_inner[axis] ? AvailableSpace::definite(*m_inner[axis])
                                                : m_input.available[axis].shrunk_by(m_box.padding_border(axis));
    }
    const auto reference = percent_reference();
    m_main_gap = std::max(0.0f, m_style.gap[m_axes.main].resolve_or_zero(reference[m_axes.main]));
    m_cross_gap = std::max(0.0f, m_style.gap[m_axes.cross].resolve_or_zero(reference[m_axes.cross]));
}

// Step 3: the flex base size (flex-basis, else the main size, else the content's max-content size) and
// the hypothetical main size (the base size within the item's min and max).
void FlexLayout::determine_flex_base_sizes() {
    const auto main = m_axes.main;
    const auto reference = percent_reference();
    for (auto& item : m_items) {
        if (!m_axes.is_row())
            item.measuring_cross_size = measuring_cross_size(item);
        auto basis = item.style->flex_basis.resolve(reference[main]);
        if (!basis && item.style->flex_basis.is_auto())
            basis = item.box.size[main];
        item.has_definite_basis = basis.has_value();
        const auto base = basis ? *basis : content_main_size(item, item.measuring_cross_size.value_or(0));
        item.flex_base_size = std::max(base, item.box.padding_border(main));
        item.max_main = item.box.max_size[main];
        item.is_minimum_deferred = !item.box.min_size[main] && item.style->flex_basis.is_auto() && item.box.size[main];
        if (item.box.min_size[main])
            item.min_main = *item.box.min_size[main];
        else if (!item.is_minimum_deferred)
            item.min_main = automatic_minimum(item);
        item.min_main = std::max(item.min_main, item.box.padding_border(main));
        item.hypothetical_main_size = item.box.clamp(main, item.flex_base_size, item.min_main);
    }
}

// Step 4: items go on lines in order; a wrapping container starts a new line before an item that would
// overflow the content box (gaps included). An item wider than the line gets a line of its own.
//
// Lines break at the container's own main size (even when only its content's size is asked for), else at its
// maximum (unless its minimum is larger), else nowhere; a main size the parent fixed takes over when it is
// definite. One that is not definite (a flexed column item in a column of auto height) takes over only when
// it differs from what the container's own sizes give: a browser keeps the lines of its measuring layout
// when the final size comes out the same.
void FlexLayout::collect_flex_lines() {
    const auto main = m_axes.main;
    float limit = std::numeric_limits<float>::infinity();
    if (m_box.size[main])
        limit = std::max(0.0f, m_box.clamp(main, *m_box.size[main]) - m_box.padding_border(main));
    else if (m_box.max_size[main])
        limit = std::max(0.0f, m_box.clamp(main, *m_box.max_size[main]) - m_box.padding_border(main));
    if (m_inner[main] && m_inner_is_definite[main]) {
        limit = *m_inner[main];
    } else if (m_inner[main] && m_style.flex_wrap == FlexWrap::Wrap) {
        m_lines = break_into_lines(limit);
        if (std::abs(size_from_lines(main) - *m_known[main]) <= LINE_BREAK_TOLERANCE)
            return;
        limit = *m_inner[main];
    }
    m_lines = break_into_lines(limit);
}

std::vector<FlexLine> FlexLayout::break_into_lines(float limit) {
    const auto main = m_axes.main;
    std::vector<FlexLine> lines;
    FlexLine line;
    float line_main = 0;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        const auto outer = m_items[index].outer(main, m_items[index].hypothetical_main_size);
        const bool breaks = m_style.flex_wrap == FlexWrap::Wrap && line.item_count > 0 &&
                            line_main + m_main_gap + outer > limit + LINE_BREAK_TOLERANCE;
        if (breaks) {
            lines.push_back(line);
            line = FlexLine{index, 0};
            line_main = 0;
        }
        line_main += (line.item_count > 0 ? m_main_gap : 0) + outer;
        ++line.item_count;
    }
    lines.push_back(line);
    return lines;
}

// The border-box main size the lines give a container of auto main size: the longest line, within the
// container's own size, min and max.
float FlexLayout::size_from_lines(Axis main) {
    float content = 0;
    for (const auto& line : m_lines) {
        float length = 0;
        for (const auto& item : items_of(line))
            length += item.outer(main, item.hypothetical_main_size);
        if (line.item_count > 1)
            length += m_main_gap * static_cast<float>(line.item_count - 1);
        content = std::max(content, length);
    }
    const auto border_box = content + m_box.padding_border(main);
    if (m_input.sizing_mode != SizingMode::InherentSize)
        return std::max(border_box, m_box.padding_border(main));
    return m_box.clamp(main, m_box.size[main].value_or(border_box));
}

// Step 5: a container whose main size is not fixed (a column of auto height) takes the length of its
// longest line, within its own min and max.
void FlexLayout::determine_container_main_size() {
    const auto main = m_axes.main;
    if (m_inner[main])
        return;
    const auto border_box = size_from_lines(main);
    m_known[main] = border_box;
    m_inner[main] = border_box - m_box.padding_border(main);
    m_inner_is_definite[main] = false;
}

// The item's max-content main size, without its own main size, min or max: a row item's max-content
// width, a column item's height when laid out at `cross_size` wide.
float FlexLayout::content_main_size(const FlexItem& item, float cross_size) {
    if (m_axes.is_row())
        return m_pass.intrinsic_width(item.node, sizing_box(item), AvailableSpace::Kind::MaxContent);
    // The content's height is asked with percentage heights unresolved: it is what they would resolve against.
    LayoutInput input;
    input.known.horizontal() = cross_size;
    input.parent_size = percent_reference();
    input.parent_size.vertical().reset();
    input.available.horizontal() = AvailableSpace::definite(cross_size);
    input.available.vertical() = m_available_inner.vertical().shrunk_by(item.box.margins(Axis::Vertical));
    input.sizing_mode = SizingMode::ContentSize;
    return m_pass.compute(item.node, input).size.height;
}

// The automatic minimum size of a flex item whose min main size is auto: its content's min-content size,
// capped by its specified main size and its max main size. A box that clips its content may shrink to
// nothing.
float FlexLayout::automatic_minimum(const FlexItem& item) {
    if (item.style->overflow != Overflow::Visible)
        return 0;
    auto minimum = m_axes.is_row()
                       ? m_pass.intrinsic_width(item.node, sizing_box(item), AvailableSpace::Kind::MinContent)
                       : content_main_size(item, item.measuring_cross_size.value_or(0));
    if (item.box.size[m_axes.main])
        minimum = std::min(minimum, *item.box.size[m_axes.main]);
    if (item.max_main)
        minimum = std::min(minimum, *item.max_main);
    return minimum;
}

// The width a column item is measured at before its line is known: its own width, the container's width
// when it will be stretched in a single line, else its fit-content width.
float FlexLayout::measuring_cross_size(const FlexItem& item) {
    const auto cross = m_axes.cross;
    if (item.box.size[cross])
        return item.box.clamp(cross, *item.box.size[cross]);
    const auto available = std::max(0.0f, inner(cross) - item.box.margins(cross));
    if (is_stretched_across(item))
        return item.box.clamp(cross, available);
    return m_pass.fit_content_width(item.node, sizing_box(item), available);
}

// The item's box as its intrinsic width sees it. Its height is the constraint a wrapping column inside breaks
// its lines at: a row item that will be stretched to a definite line height has that height already; a column
// item's percentage height is not resolved yet while its content is measured.
const BoxModel& FlexLayout::sizing_box(const FlexItem& item) {
    const auto cross = m_axes.cross;
    const auto main = m_axes.main;
    if (m_axes.is_row()) {
        if (!item.box.size[cross] && m_inner[cross] && m_inner_is_definite[cross] &&
            m_style.flex_wrap == FlexWrap::NoWrap && item.align == Align::Stretch &&
            item.style->size[cross].is_auto()) {
            m_sizing_box = item.box;
            m_sizing_box.size[cross] = std::max(0.0f, inner(cross) - item.box.margins(cross));
            return m_sizing_box;
        }
    } else if (item.style->size[main].is_percent() && item.box.size[main]) {
        m_sizing_box = item.box;
        m_sizing_box.size[main].reset();
        return m_sizing_box;
    }
    return item.box;
}

// Whether the item's flexed main size is a percentage reference for its children: always across (a width),
// and down a column when the column's height was definite or the item's flex basis was (as browsers treat
// it, even in a column of auto height).
bool FlexLayout::is_main_size_definite(const FlexItem& item) const {
    return m_axes.main == Axis::Horizontal || m_inner_is_definite[m_axes.main] || item.has_definite_basis;
}

// Whether a column item's width is the container's from the start: stretched in a single line.
bool FlexLayout::is_stretched_across(const FlexItem& item) const {
    return item.align == Align::Stretch && m_style.flex_wrap == FlexWrap::NoWrap;
}

float FlexLayout::padding_border_start(Axis axis) const {
    return m_box.padding[start_edge(axis)] + m_box.border[start_edge(axis)];
}

std::span<FlexItem> FlexLayout::items_of(const FlexLine& line) {
    return std::span<FlexItem>(m_items).subspan(line.first_item, line.item_count);
}

Axes<std::optional<float>> FlexLayout::percent_reference() const {
    Axes<std::optional<float>> reference;
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        if (m_inner_is_definite[axis])
            reference[axis] = m_inner[axis];
    }
    return reference;
}

LayoutOutput FlexLayout::result() const {
    LayoutOutput output;
    output.size = Size{m_known.horizontal().value_or(0), m_known.vertical().value_or(0)};
    output.content_size = m_content_size.value_or(output.size);
    return output;
}

}  // namespace framework::ui::layout
