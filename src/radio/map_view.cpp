/*
 * Computes new map views from old ones without changing any state. Both transforms and all the
 * view changes rest on map_scale, the base size times the zoom, so pixels and map units convert
 * the same way throughout. The functions for the wheel, drags and flights first build an unclamped
 * target and then pass it through clamp_map_view, which needs the final zoom to know how far the
 * centre may go.
 */
#include "radio/map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::radio {

namespace {

// Counts stations from the front of the list, including those without a position.
constexpr std::size_t FLY_TO_STATIONS = 40;
constexpr float FIT_SHARE = 0.7f;
constexpr float FIT_MIN_EXTENT = 0.002f;
constexpr float FIT_MAX_ZOOM = 24.0f;
constexpr float STATIONS_MARGIN = 0.01f;
constexpr float STATIONS_MAX_ZOOM = 8.0f;
constexpr float STATION_MIN_ZOOM = 4.0f;
// Applies to horizontal line deltas only; vertical ones become a zoom factor.
constexpr float PIXELS_PER_LINE = 16.0f;

// The zoom at which a box of dx by dy map units takes up FIT_SHARE of the tighter axis. With a
// base size equal to a width of 1000, a dx of 0.1 gives 0.7 * 1000 / (1000 * 0.1) = 7 across.
float fit_zoom(const MapView& view, float dx, float dy) {
    const float s = map_base_size(view.width, view.height);
    const float across = FIT_SHARE * view.width / (s * dx);
    const float down = FIT_SHARE * view.height / (s * dy);
    float zoom = std::isnan(down) ? across : std::min(across, down);
    // A not-a-number from an unlaid element falls to the lower bound.
    zoom = std::max(zoom, 1.0f);
    // std::max returns its first argument when that is not-a-number, so the bound above does not
    // catch it.
    if (std::isnan(zoom))
        zoom = 1.0f;
    return std::min(zoom, FIT_MAX_ZOOM);
}

}  // namespace

// The lower bound of 1 keeps an element of size 0 from giving a zero scale, which screen_to_map
// and the pan would divide by.
float map_base_size(float width, float height) {
    const float by_height = height / MAP_HEIGHT;
    const float base = std::isnan(by_height) ? width : std::min(width, by_height);
    return std::max(base, 1.0f);
}

float map_scale(const MapView& view) {
    return map_base_size(view.width, view.height) * view.zoom;
}

// The view's centre lands in the middle of the element. At scale 1600, width 800 and centre 0.5, x
// = 0.75 gives 0.25 * 1600 + 400 = 800, the right edge.
MapPoint map_to_screen(const MapView& view, MapPoint point) {
    const float s = map_scale(view);
    return {(point.x - view.center_x) * s + view.width / 2.0f, (point.y - view.center_y) * s + view.height / 2.0f};
}

MapPoint screen_to_map(const MapView& view, float px, float py) {
    const float s = map_scale(view);
    return {view.center_x + (px - view.width / 2.0f) / s, view.center_y + (py - view.height / 2.0f) / s};
}

MapView clamp_map_view(MapView view) {
    view.zoom = std::clamp(view.zoom, MIN_ZOOM, MAX_ZOOM);
    // std::clamp lets not-a-number through, as its comparisons are all false.
    if (std::isnan(view.zoom))
        view.zoom = MIN_ZOOM;
    // Without a usable size there is no visible extent to keep inside the map, so only the zoom is
    // held.
    if (!(view.width > 0.0f) || !(view.height > 0.0f))
        return view;
    const float s = map_scale(view);
    const float hx = (view.width * 0.5f) / s;
    const float hy = (view.height * 0.5f) / s;
    // hx is half the visible width in map units: at scale 1600 and width 800 it is 0.25, so the
    // centre stays within 0.25..0.75. Passing hx first to std::max also turns a not-a-number
    // centre into hx.
    view.center_x = 2.0f * hx >= 1.0f ? 0.5f : std::min(1.0f - hx, std::max(hx, view.center_x));
    view.center_y =
        2.0f * hy >= MAP_HEIGHT ? MAP_CENTER_Y : std::min(MAP_BOTTOM - hy, std::max(MAP_TOP + hy, view.center_y));
    return view;
}

MapView zoom_map_about(const MapView& view, float px, float py, float new_zoom) {
    const float b = map_base_size(view.width, view.height);
    const float dx = px - view.width / 2.0f;
    const float dy = py - view.height / 2.0f;
    MapView zoomed = view;
    // Adds the pointer's offset from the centre at the old zoom and takes it off at the new one.
    // With base 1000, c = 0.5, d = 100 and zoom 1 to 2, the centre becomes 0.6 - 0.55 + 0.5 =
    // 0.55. The result is not clamped here.
    const auto about = [&](float c, float d) { return (c + d / (b * view.zoom)) - (d / (b * new_zoom) + c) + c; };
    zoomed.center_x = about(view.center_x, dx);
    zoomed.center_y = about(view.center_y, dy);
    zoomed.zoom = new_zoom;
    return zoomed;
}

MapView wheel_map_view(const MapView& view, const MapWheel& wheel) {
    float factor = 1.0f;
    // Powers make opposite turns cancel: one notch gives 0.8, the notch back 1.25.
    if (wheel.unit == WheelUnit::Lines)
        factor = std::pow(1.25f, -wheel.dy);
    else
        factor = std::exp(-wheel.dy * (wheel.fine ? 0.01f : 0.0025f));
    // The zoom is limited before the centre is worked out, so a turn at the limit does not shift
    // the map towards the pointer.
    const float zoom = std::clamp(view.zoom * factor, MIN_ZOOM, MAX_ZOOM);
    MapView next = clamp_map_view(zoom_map_about(view, wheel.x, wheel.y, std::isnan(zoom) ? view.zoom : zoom));
    const float dx = wheel.unit == WheelUnit::Lines ? wheel.dx * PIXELS_PER_LINE : wheel.dx;
    if (dx != 0.0f && std::isfinite(dx)) {
        // Uses the scale after zooming, and clamps again because the shift can pass the map's
        // edge.
        next.center_x += dx / map_scale(next);
        next = clamp_map_view(next);
    }
    return next;
}

// Dragging right moves the centre left: 100 pixels at scale 1000 take 0.1 off center_x. An offset
// that is not finite leaves its own axis unchanged.
MapView pan_map_view(const MapView& view, float tx, float ty) {
    MapView next = view;
    const float s = map_scale(view);
    if (std::isfinite(tx))
        next.center_x -= tx / s;
    if (std::isfinite(ty))
        next.center_y -= ty / s;
    return clamp_map_view(next);
}

MapView fit_map_box(const MapView& view, MapBounds box) {
    // The minimum extent keeps a box of a single point from dividing by zero in fit_zoom.
    const float dx = std::max(box.max_x - box.min_x, FIT_MIN_EXTENT);
    const float dy = std::max(box.max_y - box.min_y, FIT_MIN_EXTENT);
    MapView target = view;
    target.center_x = (box.min_x + box.max_x) / 2.0f;
    target.center_y = (box.min_y + box.max_y) / 2.0f;
    target.zoom = fit_zoom(view, dx, dy);
    return clamp_map_view(target);
}

std::optional<MapView> stations_map_view(const MapView& view, std::span<const Station> stations) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first point sets all four sides.
    MapBounds box{INF, INF, -INF, -INF};
    bool any = false;
    for (const Station& station : stations.first(std::min(stations.size(), FLY_TO_STATIONS))) {
        if (!station.geo)
            continue;
        const MapPoint point = project_lon_lat(station.geo->lon, station.geo->lat);
        if (std::isnan(point.x) || std::isnan(point.y))
            continue;
        any = true;
        box.min_x = std::min(box.min_x, point.x);
        box.min_y = std::min(box.min_y, point.y);
        box.max_x = std::max(box.max_x, point.x);
        box.max_y = std::max(box.max_y, point.y);
    }
    if (!any)
        return std::nullopt;
    box = {box.min_x - STATIONS_MARGIN, box.min_y - STATIONS_MARGIN, box.max_x + STATIONS_MARGIN,
           box.max_y + STATIONS_MARGIN};
    MapView target = fit_map_box(view, box);
    // Zooming out shows more of the map, so a centre that was allowed at the fitted zoom may need
    // clamping again.
    target.zoom = std::min(target.zoom, STATIONS_MAX_ZOOM);
    return clamp_map_view(target);
}

std::optional<MapView> station_map_view(const MapView& view, const Station& station) {
    if (!station.geo)
        return std::nullopt;
    const MapPoint point = project_lon_lat(station.geo->lon, station.geo->lat);
    MapView target = view;
    target.center_x = point.x;
    target.center_y = point.y;
    // Only ever zooms in: 2 becomes 4, while 10 stays 10.
    target.zoom = std::max(view.zoom, STATION_MIN_ZOOM);
    return clamp_map_view(target);
}

MapBounds visible_map_rect(const MapView& view) {
    const float s = map_scale(view);
    const float half_w = view.width / (2.0f * s);
    const float half_h = view.height / (2.0f * s);
    return {view.center_x - half_w, view.center_y - half_h, view.center_x + half_w, view.center_y + half_h};
}

}  // namespace tolvex::radio
