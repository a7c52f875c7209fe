/*
 * Splits a text once into word lengths and returns a closure that fills lines with those words for
 * whatever width the layout offers. The closure owns the lengths and the font size, so repeated
 * measuring splits nothing again and does not depend on the caller's string.
 */
#include "framework/ui/layout/square_text_measurer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace tolvex::testing {

namespace {

using framework::ui::layout::AvailableSpace;
using framework::ui::layout::MeasureInput;
using framework::ui::layout::Size;

// Spaces only end words, so a run of them counts as one break and those at either end vanish: "ab
// c" gives 2 and 1.
std::vector<std::size_t> word_lengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::size_t current = 0;
    for (char c : text) {
        if (c == ' ') {
            if (current > 0)
                lengths.push_back(current);
            current = 0;
        } else {
            ++current;
        }
    }
    if (current > 0)
        lengths.push_back(current);
    return lengths;
}

}  // namespace

framework::ui::layout::MeasureFunction square_text_measurer(std::string text, float font_size) {
    return [words = word_lengths(text), font_size](const MeasureInput& input) {
        if (words.empty())
            return Size{0, 0};
        // Greedy line filling in character cells; a word longer than the line stays whole.
        std::optional<float> wrap_width = input.known.horizontal();
        // A known width takes precedence over the available space. Min-content becomes a width of
        // 0, which puts words on lines of their own; if the width stays unset, nothing wraps.
        if (!wrap_width) {
            auto const available = input.available.horizontal();
            if (available.kind() == AvailableSpace::Kind::MinContent)
                wrap_width = 0.0f;
            else if (available.is_definite())
                wrap_width = available.definite_value();
        }
        std::size_t lines = 1;
        std::size_t line_cells = words.front();
        std::size_t widest = 0;
        for (std::size_t index = 1; index < words.size(); ++index) {
            auto const joined = line_cells + 1 + words[index];
            // Words of 3 and 2 cells at font size 10 need (3 + 1 + 2) * 10 = 60 px together. If
            // that exceeds the width plus the tolerance, they take two lines and measure 30 by 20.
            if (wrap_width &&
                static_cast<float>(joined) * font_size > *wrap_width + framework::ui::layout::LINE_FIT_TOLERANCE) {
                widest = std::max(widest, line_cells);
                line_cells = words[index];
                ++lines;
            } else {
                line_cells = joined;
            }
        }
        // The last line never reaches the branch that breaks, so its width is counted here.
        widest = std::max(widest, line_cells);
        return Size{static_cast<float>(widest) * font_size, static_cast<float>(lines) * font_size};
    };
}

}  // namespace tolvex::testing
