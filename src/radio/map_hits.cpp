/*
 * Finds what is under the pointer by linear scans that keep no state. Stations are projected to
 * the screen and compared in element pixels, so the hit radius is the same at every zoom. For
 * countries the pointer is converted to map units once and tested against the outlines as stored.
 */
#include "radio/map_hits.h"

#include <cmath>

namespace tolvex::radio {

std::optional<Station> station_at_point(const StationTable& located, const MapView& view, float px, float py) {
    const Station* best = nullptr;
    float best_distance = 0.0f;
    for (const auto& [uuid, station] : located) {
        if (!station.geo)
            continue;
        const MapPoint dot = map_to_screen(view, project_lon_lat(station.geo->lon, station.geo->lat));
        const float dx = dot.x - px;
        const float dy = dot.y - py;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Negated so that a not-a-number distance is skipped too.
        if (!(distance <= STATION_HIT_RADIUS_PX))
            continue;
        if (!best || distance < best_distance || (distance == best_distance && station.clicks > best->clicks)) {
            best = &station;
            best_distance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

bool country_contains(const MapCountry& country, MapPoint point) {
    bool inside = false;
    for (const MapOutline& outline : country.outlines) {
        const std::size_t n = outline.size();
        // j trails i, starting at the last point to close the ring; with an empty outline n - 1
        // wraps round, but the body never runs.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const MapPoint a = outline[i];
            const MapPoint b = outline[j];
            // Counts the edges crossed to the right of the point. Comparing both ends with the
            // same strict test counts a shared vertex once and skips level edges, so the divisor
            // is not zero.
            if ((point.y < a.y) != (point.y < b.y) && point.x < (point.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

const MapCountry* country_at_point(const WorldMap& map, const MapView& view, float px, float py) {
    const MapPoint point = screen_to_map(view, px, py);
    for (const MapCountry& country : map) {
        const MapBounds& box = country.bounds;
        if (!(box.min_x <= point.x && point.x <= box.max_x && box.min_y <= point.y && point.y <= box.max_y))
            continue;
        if (country_contains(country, point))
            return &country;
    }
    return nullptr;
}

}  // namespace tolvex::radio
