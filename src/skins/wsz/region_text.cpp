#include "skins/wsz/region_text.h"

#include "framework/core/utf8_code_point.h"
#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tolvex::skins {

namespace {

// Reading state: the current section and its point counts. A "numpoints" line replaces the counts; a
// "pointlist" line forms polygons from them and replaces the section's entry when it formed any.
struct RegionReader {
    RegionMap map;
    std::string section;
    std::vector<std::uint64_t> counts;

    // Pieces between commas, trimmed, read as unsigned 64-bit counts; unreadable pieces are dropped.
    void read_counts(std::string_view value) {
        counts.clear();
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = value.find(',', start);
            const std::string_view piece = trim_white_space(value.substr(start, comma - start));
            if (auto count = parse_unsigned_decimal(piece, std::numeric_limits<std::uint64_t>::max())) {
                // More counts than the polygon cap could never all be used.
                if (counts.size() == MAX_REGION_POLYGONS)
                    return;
                counts.push_back(*count);
            }
            if (comma == std::string_view::npos)
                return;
            start = comma + 1;
        }
    }

    // Pieces between commas and White_Space, read as floats; pairs become points, at most the cap.
    std::vector<RegionPoint> read_points(std::string_view value) const {
        std::vector<RegionPoint> points;
        std::optional<float> pending_x;
        std::size_t start = 0;
        std::size_t at = 0;
        auto take_piece = [&](std::size_t end) {
            if (end > start) {
                if (auto number = parse_f32(value.substr(start, end - start))) {
                    if (pending_x) {
                        points.push_back(RegionPoint{*pending_x, *number});
                        pending_x.reset();
                    } else {
                        pending_x = *number;
                    }
                }
            }
        };
        while (at < value.size() && points.size() < MAX_REGION_POINTS) {
            const std::string_view character =
                value.substr(at, framework::core::decode_utf8_code_point(value, at).length);
            if (character == "," || trim_white_space(character).empty()) {
                take_piece(at);
                start = at + character.size();
            }
            at += character.size();
        }
        if (points.size() < MAX_REGION_POINTS)
            take_piece(value.size());
        return points;
    }

    void read_point_list(std::string_view value) {
        const std::vector<RegionPoint> points = read_points(value);
        std::vector<RegionPolygon> polygons;
        std::size_t used = 0;
        for (std::uint64_t count : counts) {
            // Compared without adding, so a huge count cannot wrap around.
            if (count > points.size() - used || polygons.size() == MAX_REGION_POLYGONS)
                break;
            polygons.emplace_back(points.begin() + std::ptrdiff_t(used), points.begin() + std::ptrdiff_t(used + count));
            used += std::size_t(count);
        }
        if (!polygons.empty())
            map.insert_or_assign(section, std::move(polygons));
    }

    void read_line(std::string_view raw) {
        const std::string_view line = trim_white_space(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = ascii_lower(line.substr(1, line.size() - 2));
            counts.clear();
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string key = ascii_lower(trim_white_space(line.substr(0, equals)));
        const std::string_view value = line.substr(equals + 1);
        if (key == "numpoints")
            read_counts(value);
        else if (key == "pointlist")
            read_point_list(value);
    }
};

// The first column whose centre (column + 0.5) is at or right of v, within 0 … width.
std::size_t first_column_from(float v, std::size_t width) {
    if (!(v > 0.5f))
        return 0;
    if (v > float(width))
        return width;
    // v - 0.5 is exact in a double, and so is the column's centre in a float: the test is exact.
    return std::min(width, std::size_t(std::ceil(double(v) - 0.5)));
}

}  // namespace

RegionMap parse_region_txt(std::string_view text) {
    RegionReader reader;
    for (std::string_view line : split_lines(text))
        reader.read_line(line);
    return std::move(reader.map);
}

// The even-odd test of a pixel centre (px, py) flips at each polygon edge whose ends lie on either side
// of the row (y > py differs) and whose crossing x = (py − yi)(xj − xi)/(yj − yi) + xi lies right of px.
// The crossing depends on the row only, so each row sorts its crossings once: between two neighbouring
// crossings the count of those right of the centre is constant, and the inside stretches of a row are
// marked as column ranges. The result is the per-pixel test's, pixel for pixel.
void apply_region_mask(const std::vector<RegionPolygon>& polygons, SkinBitmap& bitmap) {
    if (polygons.empty())
        return;
    const std::size_t width = bitmap.width;
    std::vector<int> coverage(width + 1);
    std::vector<float> crossings;
    for (std::uint32_t row = 0; row < bitmap.height; ++row) {
        const float py = float(row) + 0.5f;
        std::fill(coverage.begin(), coverage.end(), 0);
        for (const RegionPolygon& polygon : polygons) {
            crossings.clear();
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const RegionPoint& a = polygon[i];
                const RegionPoint& b = polygon[i == 0 ? polygon.size() - 1 : i - 1];
                if ((a.y > py) == (b.y > py))
                    continue;
                const float x = (py - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
                if (!std::isnan(x))  // a NaN crossing is never right of a centre
                    crossings.push_back(x);
            }
            std::sort(crossings.begin(), crossings.end());
            const std::size_t n = crossings.size();
            // Between crossings m − 1 and m, n − m of them lie right of the centre.
            for (std::size_t m = 0; m < n; ++m) {
                if ((n - m) % 2 == 0)
                    continue;
                const std::size_t from = m == 0 ? 0 : first_column_from(crossings[m - 1], width);
                const std::size_t to = first_column_from(crossings[m], width);
                if (from < to) {
                    ++coverage[from];
                    --coverage[to];
                }
            }
        }
        int inside = 0;
        std::uint8_t* pixels = bitmap.pixels.data() + std::size_t(row) * width * 4;
        for (std::size_t column = 0; column < width; ++column) {
            inside += coverage[column];
            if (inside == 0)
                pixels[column * 4 + 3] = 0;
        }
    }
}

}  // namespace tolvex::skins
