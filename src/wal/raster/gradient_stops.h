#pragma once
// The stops of a gradient object's "points" text: ";"-separated segments "position=r,g,b,a"; a segment
// without "=" or with an unreadable position is skipped, a missing or unreadable number is 255; the stops
// are sorted by position (stable, -0 before +0).
// Pure functions; any thread.

#include "wal/raster/skin_colors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::wal::raster {

struct GradientStop {
    double position = 0.0;  // not clamped
    SkinColor color;

    bool operator==(const GradientStop&) const = default;
};

// Walks a text split at one separator: every segment, an empty last one included.
class TextSegments {
public:
    TextSegments(std::string_view text, char separator) : m_text(text), m_separator(separator) {}
    [[nodiscard]] std::optional<std::string_view> next();

private:
    std::string_view m_text;
    std::size_t m_start = 0;
    char m_separator;
    bool m_done = false;
};

// The next valid stop of the "points" segments, or none when they are used up.
[[nodiscard]] std::optional<GradientStop> next_gradient_stop(TextSegments& segments);
// The next piece of a colour text as a number (255 when it does not read), or none when used up.
[[nodiscard]] std::optional<std::int32_t> next_color_component(TextSegments& pieces);
void sort_gradient_stops(std::vector<GradientStop>& stops);

// Every stop of a "points" text, sorted.
[[nodiscard]] std::vector<GradientStop> read_gradient_stops(std::string_view points);

}  // namespace tolvex::wal::raster
