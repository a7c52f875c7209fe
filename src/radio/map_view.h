#pragma once
// The world map's view: which part of the map an element shows and how large (centre in map units, zoom,
// the element's size), the transform between map units and the element's pixels, the clamp that keeps a
// view inside the map, and the view arithmetic of zooming about a point, the wheel, the end of a drag and
// the flights to a country or to a set of stations. Pure functions over plain values; any thread.

#include "radio/station.h"
#include "radio/world_map.h"

#include <span>

namespace tolvex::radio {

inline constexpr float MIN_ZOOM = 1.0f;
inline constexpr float MAX_ZOOM = 96.0f;

struct MapView {
    float center_x = 0.5f;
    float center_y = 0.35113713f;
    float zoom = 1.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const MapView&) const = default;
};

// Centred slightly north of the map's middle, not laid out yet.
inline constexpr MapView DEFAULT_MAP_VIEW{0.5f, 0.35113713f, 1.0f, 0.0f, 0.0f};

// Pixels the whole map is wide at zoom 1: it fits the element's width, or its height when the element
// is wider than the map; at least 1.
[[nodiscard]] float map_base_size(float width, float height);
// Pixels per map unit.
[[nodiscard]] float map_scale(const MapView& view);
[[nodiscard]] MapPoint map_to_screen(const MapView& view, MapPoint point);
[[nodiscard]] MapPoint screen_to_map(const MapView& view, float px, float py);

// Zoom held to MIN_ZOOM..MAX_ZOOM; with a size, the centre kept so the element shows no more than the map
// (centred on an axis the element covers whole).
[[nodiscard]] MapView clamp_map_view(MapView view);
// The view at a new zoom that keeps the map point under the element point (px, py) where it is.
[[nodiscard]] MapView zoom_map_about(const MapView& view, float px, float py, float new_zoom);

// A wheel turn over the map: the vertical delta zooms about the pointer (towards the user zooms out),
// the horizontal one pans. Line deltas are notches of 1.25×; pixel deltas scale by e^(-dy·k) with a
// finer k for devices that report less than whole notches.
enum class WheelUnit : std::uint8_t { Lines, Pixels };
struct MapWheel {
    WheelUnit unit = WheelUnit::Pixels;
    float dx = 0.0f;
    float dy = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    bool fine = false;
};
[[nodiscard]] MapView wheel_map_view(const MapView& view, const MapWheel& wheel);

// The view after the picture was dragged by (tx, ty) pixels: the map follows the pointer.
[[nodiscard]] MapView pan_map_view(const MapView& view, float tx, float ty);

// A view that fits a box of the map into about 70 % of the element, zoom 1..24, clamped.
[[nodiscard]] MapView fit_map_box(const MapView& view, MapBounds box);
// The view that shows the positions of the first 40 stations (none: nothing to show), at most zoom 8.
[[nodiscard]] std::optional<MapView> stations_map_view(const MapView& view, std::span<const Station> stations);
// The view centred on one station at least at zoom 4 (none without a position).
[[nodiscard]] std::optional<MapView> station_map_view(const MapView& view, const Station& station);

// The map rectangle a view shows.
[[nodiscard]] MapBounds visible_map_rect(const MapView& view);

}  // namespace tolvex::radio
