/*
 * Turns the text of a gradient's points into sorted stops by two nested splits: semicolons part
 * the stops, commas the channels of one colour. TextSegments is the cursor for both; it holds a
 * view and a start offset, so the text must outlive it. read_gradient_stops pulls valid stops
 * until none is left and sorts once at the end.
 */
#include "wal/raster/gradient_stops.h"

#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tolvex::wal::raster {

namespace {

// IEEE 754 total order as a signed integer key.
std::int64_t total_order_key(double value) {
    const auto bits = std::bit_cast<std::int64_t>(value);
    // Negative doubles grow in magnitude as their bits grow, so the 63 low bits are flipped to
    // reverse them. -0.0 becomes -1 and +0.0 stays 0, and a NaN gets a fixed place too, which
    // keeps the sort's ordering consistent.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

}  // namespace

std::optional<std::string_view> TextSegments::next() {
    if (m_done)
        return std::nullopt;
    const std::size_t end = m_text.find(m_separator, m_start);
    if (end == std::string_view::npos) {
        m_done = true;
        return m_text.substr(m_start);
    }
    const std::string_view piece = m_text.substr(m_start, end - m_start);
    m_start = end + 1;
    return piece;
}

std::optional<std::int32_t> next_color_component(TextSegments& pieces) {
    const auto piece = pieces.next();
    if (!piece)
        return std::nullopt;
    return maki::parse_strict_int(maki::trim_white_space(*piece)).value_or(255);
}

std::optional<GradientStop> next_gradient_stop(TextSegments& segments) {
    while (const auto segment = segments.next()) {
        const std::size_t equals = segment->find('=');
        if (equals == std::string_view::npos)
            continue;
        const auto position = maki::parse_float_text(segment->substr(0, equals));
        if (!position)
            continue;
        TextSegments pieces(segment->substr(equals + 1), ',');
        std::uint8_t channels[4] = {255, 255, 255, 255};
        for (std::uint8_t& channel : channels) {
            const auto number = next_color_component(pieces);
            // Channels without a piece keep 255: "0.5=10,20" gives 10, 20, 255, 255. Pieces after
            // the fourth are not read.
            if (!number)
                break;
            channel = std::uint8_t(std::clamp(*number, 0, 255));
        }
        return GradientStop{*position, SkinColor{channels[0], channels[1], channels[2], channels[3]}};
    }
    return std::nullopt;
}

void sort_gradient_stops(std::vector<GradientStop>& stops) {
    std::ranges::stable_sort(stops, [](const GradientStop& left, const GradientStop& right) {
        return total_order_key(left.position) < total_order_key(right.position);
    });
}

std::vector<GradientStop> read_gradient_stops(std::string_view points) {
    std::vector<GradientStop> stops;
    TextSegments segments(points, ';');
    while (const auto stop = next_gradient_stop(segments))
        stops.push_back(*stop);
    sort_gradient_stops(stops);
    return stops;
}

}  // namespace tolvex::wal::raster
