// Steps 12 to 14 of the flex algorithm: justify-content along each line, align-content across the lines,
// align-self inside each line.

#include "framework/ui/layout/flex_layout.h"

namespace framework::ui::layout {

namespace {

// Where the first of `count` boxes starts and how much extra space goes between two of them, for a
// distribution of `free` px. The space-* distributions cannot share negative space; they fall back to the
// start (space-around and space-evenly to a "safe" centre, which is the start when the boxes overflow).
struct Distribution {
    float leading = 0;
    float between = 0;
};

enum class Place { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };

Distribution distribute(Place place, float free, std::size_t count) {
    const auto n = static_cast<float>(count);
    switch (place) {
        case Place::Start:
            return {};
        case Place::Center:
            return {free / 2, 0};
        case Place::End:
            return {free, 0};
        case Place::SpaceBetween:
            if (free <= 0 || count < 2)
                return {};
            return {0, free / (n - 1)};
        case Place::SpaceAround:
            if (free <= 0 || count < 1)
                return {};
            return {free / n / 2, free / n};
        case Place::SpaceEvenly:
            if (free <= 0 || count < 1)
                return {};
            return {free / (n + 1), free / (n + 1)};
    }
    return {};
}

Place place_of(Justify justify) {
    switch (justify) {
        case Justify::FlexStart:
            return Place::Start;
        case Justify::Center:
            return Place::Center;
        case Justify::FlexEnd:
            return Place::End;
        case Justify::SpaceBetween:
            return Place::SpaceBetween;
        case Justify::SpaceAround:
            return Place::SpaceAround;
        case Justify::SpaceEvenly:
            return Place::SpaceEvenly;
    }
    return Place::Start;
}

Place place_of(AlignContent align) {
    switch (align) {
        case AlignContent::Stretch:
        case AlignContent::FlexStart:
            return Place::Start;
        case AlignContent::Center:
            return Place::Center;
        case AlignContent::FlexEnd:
            return Place::End;
        case AlignContent::SpaceBetween:
            return Place::SpaceBetween;
        case AlignContent::SpaceAround:
            return Place::SpaceAround;
        case AlignContent::SpaceEvenly:
            return Place::SpaceEvenly;
    }
    return Place::Start;
}

}  // namespace

// Step 12: justify-content places the items of each line along the main axis, gaps included.
void FlexLayout::distribute_main_axis_space() {
    const auto main = m_axes.main;
    for (const auto& line : m_lines) {
        auto items = items_of(line);
        float used = 0;
        for (const auto& item : items)
            used += item.outer(main, item.target_main_size);
        if (items.size() > 1)
            used += m_main_gap * static_cast<float>(items.size() - 1);
        const auto spread = distribute(place_of(m_style.justify_content), inner(main) - used, items.size());
        auto position = padding_border_start(main) + spread.leading;
        for (auto& item : items) {
            item.main_position = position + item.box.margin[m_axes.main_start()];
            position += item.outer(main, item.target_main_size) + m_main_gap + spread.between;
        }
    }
}

// Step 13: align-content places the lines of a wrapping container along the cross axis. A single-line
// container's line already fills it.
void FlexLayout::align_lines() {
    const auto cross = m_axes.cross;
    float used = 0;
    for (const auto& line : m_lines)
        used += line.cross_size;
    used += m_cross_gap * static_cast<float>(m_lines.size() - 1);
    const auto place = m_style.flex_wrap == FlexWrap::Wrap ? place_of(m_style.align_content) : Place::Start;
    const auto spread = distribute(place, inner(cross) - used, m_lines.size());
    auto position = padding_border_start(cross) + spread.leading;
    for (auto& line : m_lines) {
        line.cross_position = position;
        position += line.cross_size + m_cross_gap + spread.between;
    }
}

// Step 14: align-self places each item inside its line. Stretched items already fill it; an item larger
// than its line overflows it on the side(s) its alignment names.
void FlexLayout::align_items_in_lines() {
    const auto cross = m_axes.cross;
    for (const auto& line : m_lines) {
        for (auto& item : items_of(line)) {
            const auto free = line.cross_size - item.outer(cross, item.target_cross_size);
            float offset = 0;
            if (item.align == Align::Center)
                offset = free / 2;
            else if (item.align == Align::FlexEnd)
                offset = free;
            item.cross_position = line.cross_position + offset + item.box.margin[m_axes.cross_start()];
        }
    }
}

}  // namespace framework::ui::layout
