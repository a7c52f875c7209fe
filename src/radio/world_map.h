#pragma once
// The built-in world map: 177 countries (code, English and Portuguese names, label point, outlines)
// decoded once from the compiled-in block into map units, and the spherical Mercator projection every
// map piece places things with (x 0..1 from 180° W to 180° E, y southwards, latitudes held to ±85°).
// Decoded on first use, then shared read-only for the rest of the run; any thread (in practice the engine).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::radio {

// The map's vertical extent: latitude 83.5° N and 58° S projected.
inline constexpr float MAP_TOP = 0.043464243f;
inline constexpr float MAP_BOTTOM = 0.69881004f;
inline constexpr float MAP_HEIGHT = 0.6553458f;
inline constexpr float MAP_CENTER_Y = 0.37113714f;

// The block holds exactly this many records; nothing in it says so.
inline constexpr std::size_t WORLD_MAP_RECORDS = 177;
inline constexpr std::string_view WORLD_MAP_LOG_TARGET = "kyv_app_tolvex::radio::map";

struct MapPoint {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const MapPoint&) const = default;
};

struct MapBounds {
    float min_x = 0.0f;
    float min_y = 0.0f;
    float max_x = 0.0f;
    float max_y = 0.0f;

    bool operator==(const MapBounds&) const = default;
};

using MapOutline = std::vector<MapPoint>;

struct MapCountry {
    std::string code;
    std::string name;
    std::string name_pt;
    std::vector<MapOutline> outlines;
    MapPoint label;
    // Every point of every outline; the empty box (max below min) without outlines.
    MapBounds bounds;
    // The outline with the most points (the earlier on a tie); zeros without outlines.
    MapBounds main_bounds;
};

using WorldMap = std::vector<MapCountry>;

// Degrees to map units, in single precision. Longitude is not clamped.
[[nodiscard]] MapPoint project_lon_lat(float lon, float lat);

// Reads WORLD_MAP_RECORDS records; none when the data ends before they do. Bytes after them are ignored.
// Names are read as UTF-8, malformed sequences replaced.
[[nodiscard]] std::optional<WorldMap> decode_world_map(std::span<const std::uint8_t> data);
// decode_world_map, logging "the world map is unreadable" and giving the empty map on failure.
[[nodiscard]] WorldMap load_world_map(std::span<const std::uint8_t> data);
// The compiled-in block.
[[nodiscard]] std::span<const std::uint8_t> world_map_data();

// The run's map, decoded from the compiled-in block on the first call (empty when unreadable).
[[nodiscard]] const WorldMap& world_map();

// The first country whose code equals `code`, ASCII letters compared without case.
[[nodiscard]] const MapCountry* find_map_country(const WorldMap& map, std::string_view code);
[[nodiscard]] const MapCountry* find_map_country(std::string_view code);
// The Portuguese name when asked for and present, else the English one.
[[nodiscard]] const std::string& map_country_name(const MapCountry& country, bool portuguese);

}  // namespace tolvex::radio
