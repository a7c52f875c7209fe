/*
 * Decodes a binary block of country names and outlines into projected points and finds countries
 * by code. One cursor moves through the block, so the reads must follow the stored order exactly,
 * and a short read travels up as an empty optional until the whole map is given up. world_map
 * decodes on first use and keeps the result, which the lookup by code alone searches.
 */
#include "radio/world_map.h"

#include "framework/core/utf8_repair.h"
#include "framework/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::radio {

namespace {

constexpr float FLOAT_MAX = std::numeric_limits<float>::max();

// A cursor over the block that refuses every read past its end.
class BlockReader {
public:
    explicit BlockReader(std::span<const std::uint8_t> data) : m_data(data) {}

    // Each read checks here before it advances, so m_at never passes the size and the subtraction
    // cannot wrap. Adding count to m_at instead could overflow.
    bool has(std::size_t count) const { return m_data.size() - m_at >= count; }

    std::optional<std::uint8_t> u8() {
        if (!has(1))
            return std::nullopt;
        return m_data[m_at++];
    }
    std::optional<std::uint16_t> u16() {
        if (!has(2))
            return std::nullopt;
        // The low byte comes first: the bytes 0x34 0x12 give 0x1234, whatever the byte order of
        // the machine.
        const auto value = static_cast<std::uint16_t>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    std::optional<std::int16_t> i16() {
        const auto value = u16();
        if (!value)
            return std::nullopt;
        // Reads the same sixteen bits as two's complement, so 0xFFFF is -1.
        return static_cast<std::int16_t>(*value);
    }
    // The view points into the block and copies nothing, so it is valid only as long as the data
    // is.
    std::optional<std::string_view> bytes(std::size_t count) {
        if (!has(count))
            return std::nullopt;
        const std::string_view text(reinterpret_cast<const char*>(m_data.data() + m_at), count);
        m_at += count;
        return text;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

// One length byte precedes the text, so a name has at most 255 stored bytes. Length zero is a
// valid empty name, not a failure.
std::optional<std::string> read_name(BlockReader& reader) {
    const auto length = reader.u8();
    if (!length)
        return std::nullopt;
    const auto bytes = reader.bytes(*length);
    if (!bytes)
        return std::nullopt;
    return framework::core::repaired_utf8(*bytes);
}

std::optional<MapPoint> read_point(BlockReader& reader) {
    const auto lon = reader.i16();
    if (!lon)
        return std::nullopt;
    const auto lat = reader.i16();
    if (!lat)
        return std::nullopt;
    // Coordinates are stored in hundredths of a degree, longitude first: -4655 is -46.55 degrees.
    return project_lon_lat(static_cast<float>(static_cast<double>(*lon) / 100.0),
                           static_cast<float>(static_cast<double>(*lat) / 100.0));
}

// A failure returns with the cursor somewhere inside the record, so the caller cannot go on to the
// next country and has to stop.
std::optional<MapCountry> read_country(BlockReader& reader) {
    MapCountry country;
    const auto code = reader.bytes(2);
    if (!code)
        return std::nullopt;
    country.code = framework::core::repaired_utf8(*code);
    auto name = read_name(reader);
    if (!name)
        return std::nullopt;
    country.name = std::move(*name);
    auto name_pt = read_name(reader);
    if (!name_pt)
        return std::nullopt;
    country.name_pt = std::move(*name_pt);
    const auto label = read_point(reader);
    if (!label)
        return std::nullopt;
    country.label = *label;
    const auto outline_count = reader.u16();
    if (!outline_count)
        return std::nullopt;
    // The box starts inside out, so the first point sets all four edges. A country without points
    // keeps it that way, with min_x greater than max_x.
    country.bounds = {FLOAT_MAX, FLOAT_MAX, -FLOAT_MAX, -FLOAT_MAX};
    std::size_t most_points = 0;
    country.outlines.reserve(*outline_count);
    for (std::uint16_t r = 0; r < *outline_count; ++r) {
        const auto point_count = reader.u16();
        // Each point takes four bytes: a count the data cannot hold is refused before reserving room.
        if (!point_count || !reader.has(std::size_t{*point_count} * 4))
            return std::nullopt;
        MapOutline outline;
        outline.reserve(*point_count);
        MapBounds box{FLOAT_MAX, FLOAT_MAX, -FLOAT_MAX, -FLOAT_MAX};
        for (std::uint16_t p = 0; p < *point_count; ++p) {
            // Dereferenced without a test because the check before the loop has already made sure
            // of four bytes for each point.
            const MapPoint point = *read_point(reader);
            box.min_x = std::min(box.min_x, point.x);
            box.min_y = std::min(box.min_y, point.y);
            box.max_x = std::max(box.max_x, point.x);
            box.max_y = std::max(box.max_y, point.y);
            outline.push_back(point);
        }
        // The main box belongs to the outline with the most points, which need not be the largest
        // in area. On a tie the earlier outline stays.
        if (outline.size() > most_points) {
            most_points = outline.size();
            country.main_bounds = box;
        }
        // An outline without points has an inside-out box, which leaves these edges unchanged.
        country.bounds.min_x = std::min(country.bounds.min_x, box.min_x);
        country.bounds.min_y = std::min(country.bounds.min_y, box.min_y);
        country.bounds.max_x = std::max(country.bounds.max_x, box.max_x);
        country.bounds.max_y = std::max(country.bounds.max_y, box.max_y);
        country.outlines.push_back(std::move(outline));
    }
    return country;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

}  // namespace

// Mercator projection onto a unit square, with y growing southwards: longitude 0, latitude 0 gives
// (0.5, 0.5), and longitudes -180 and 180 give x 0 and 1. The latitude is clamped because y runs
// off to infinity towards the poles; at 85 degrees it is about 0.002.
MapPoint project_lon_lat(float lon, float lat) {
    const float phi = std::clamp(lat, -85.0f, 85.0f);
    const float a = phi * 0.017453292f * 0.5f + 0.7853982f;
    const float m = std::log(std::tan(a));
    const float y = m / -6.2831855f + 0.5f;
    const float x = (lon + 180.0f) / 360.0f;
    return {x, y};
}

// All or nothing: the block must hold WORLD_MAP_RECORDS complete countries, and one short record
// discards those already read. Bytes after the last record are not looked at.
std::optional<WorldMap> decode_world_map(std::span<const std::uint8_t> data) {
    BlockReader reader(data);
    WorldMap map;
    map.reserve(WORLD_MAP_RECORDS);
    for (std::size_t i = 0; i < WORLD_MAP_RECORDS; ++i) {
        auto country = read_country(reader);
        if (!country)
            return std::nullopt;
        map.push_back(std::move(*country));
    }
    return map;
}

WorldMap load_world_map(std::span<const std::uint8_t> data) {
    auto map = decode_world_map(data);
    if (map)
        return std::move(*map);
    // The program carries on with an empty map: lookups then find nothing and station labels fall
    // back to the directory's country text.
    framework::log::error(WORLD_MAP_LOG_TARGET, "the world map is unreadable");
    return {};
}

const WorldMap& world_map() {
    // The language makes this initialisation run once, even with several threads calling. An empty
    // map after a failure is kept too and not tried again. As the map is never changed, pointers
    // into it stay valid while the program runs.
    static const WorldMap map = load_world_map(world_map_data());
    return map;
}

// Returns a pointer into the map passed in, which must outlive it. The first match wins, and null
// means the code is unknown.
const MapCountry* find_map_country(const WorldMap& map, std::string_view code) {
    for (const MapCountry& country : map)
        if (ascii_equal_ignoring_case(country.code, code))
            return &country;
    return nullptr;
}

const MapCountry* find_map_country(std::string_view code) {
    return find_map_country(world_map(), code);
}

const std::string& map_country_name(const MapCountry& country, bool portuguese) {
    // A country without a Portuguese name shows its default one, so a label is not left blank for
    // lack of a translation.
    return portuguese && !country.name_pt.empty() ? country.name_pt : country.name;
}

}  // namespace tolvex::radio
