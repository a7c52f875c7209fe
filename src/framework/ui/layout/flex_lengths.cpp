// Step 6 of the flex algorithm: resolving flexible lengths, line by line.
// Free space goes to the items by flex-grow, or is taken from them by flex-shrink weighted by their
// content-box base size; an item that hits its min or max is frozen there and the rest is shared again.

#include "framework/ui/layout/flex_layout.h"

#include <cmath>

namespace framework::ui::layout {

void FlexLayout::resolve_flexible_lengths() {
    for (const auto& line : m_lines)
        resolve_flexible_lengths_of_line(items_of(line));
}

void FlexLayout::resolve_flexible_lengths_of_line(std::span<FlexItem> items) {
    const auto main = m_axes.main;
    const float gaps = items.size() > 1 ? m_main_gap * static_cast<float>(items.size() - 1) : 0;
    const float space = inner(main) - gaps;

    // 6.1: grow when the hypothetical sizes leave room, else shrink.
    float hypothetical_sum = 0;
    for (const auto& item : items)
        hypothetical_sum += item.outer(main, item.hypothetical_main_size);
    const bool is_growing = hypothetical_sum < space;
    // Shrinking is the one case where a deferred automatic minimum can bind (see FlexItem).
    if (hypothetical_sum > space) {
        for (auto& item : items) {
            if (!item.is_minimum_deferred)
                continue;
            item.min_main = std::max(automatic_minimum(item), item.box.padding_border(main));
            item.is_minimum_deferred = false;
        }
    }
    const auto factor_of = [&](const FlexItem& item) {
        return is_growing ? item.style->flex_grow : item.style->flex_shrink;
    };

    // 6.2: items that cannot flex in that direction keep their hypothetical size.
    for (auto& item : items) {
        item.target_main_size = item.flex_base_size;
        item.is_frozen = factor_of(item) == 0 || (is_growing && item.flex_base_size > item.hypothetical_main_size) ||
                         (!is_growing && item.flex_base_size < item.hypothetical_main_size);
        if (item.is_frozen)
            item.target_main_size = item.hypothetical_main_size;
    }

    const auto free_space = [&] {
        float used = 0;
        for (auto const& item : items)
            used += item.outer(main, item.is_frozen ? item.target_main_size : item.flex_base_size);
        return space - used;
    };
    // 6.3: the free space before any flexing, for the "flex factors below 1" rule.
    const float initial_free_space = free_space();

    // 6.4: each round freezes at least one item, so the loop ends after at most items.size() rounds.
    for (std::size_t round = 0; round <= items.size(); ++round) {
        bool all_frozen = true;
        float factor_sum = 0;
        float scaled_shrink_sum = 0;
        for (const auto& item : items) {
            if (item.is_frozen)
                continue;
            all_frozen = false;
            factor_sum += factor_of(item);
            scaled_shrink_sum += item.style->flex_shrink * (item.flex_base_size - item.box.padding_border(main));
        }
        if (all_frozen)
            break;

        // Flex factors summing to less than 1 take only that fraction of the free space.
        auto remaining = free_space();
        if (factor_sum < 1) {
            const auto fraction = initial_free_space * factor_sum;
            if (std::abs(fraction) < std::abs(remaining))
                remaining = fraction;
        }

        // Distribute, then clamp each unfrozen item and add up how far the clamps moved them.
        float total_violation = 0;
        for (auto& item : items) {
            if (item.is_frozen)
                continue;
            auto target = item.flex_base_size;
            if (remaining != 0 && is_growing && factor_sum > 0) {
                target += remaining * item.style->flex_grow / factor_sum;
            } else if (remaining != 0 && !is_growing && scaled_shrink_sum > 0) {
                const auto scaled = item.style->flex_shrink * (item.flex_base_size - item.box.padding_border(main));
                target -= std::abs(remaining) * scaled / scaled_shrink_sum;
            }
            const auto clamped = item.box.clamp(main, target, item.min_main);
            item.violation = clamped - target;
            item.target_main_size = clamped;
            total_violation += item.violation;
        }

        // Freeze: everything when the clamps cancel out, else the items clamped in the net direction.
        for (auto& item : items) {
            if (item.is_frozen)
                continue;
            if (total_violation == 0 || (total_violation > 0 && item.violation > 0) ||
                (total_violation < 0 && item.violation < 0))
                item.is_frozen = true;
        }
    }
}

}  // namespace framework::ui::layout
