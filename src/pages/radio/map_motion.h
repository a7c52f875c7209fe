#pragma once
// How the radio page's map view moves: flights (23 frames of 16 ms, eased out, the zoom changing
// geometrically; the newest flight alone writes, and reduced motion or an unlaid map jumps at once), the
// zoom and whole-world buttons, the map's size entering the view, the settled copy of the view that
// follows it 220 ms after it stops changing, and the loading of the stations around a settled view
// zoomed in far enough (each area once, radius capped, the newest MAX_FETCHED_AREAS remembered).
// Engine thread only; flights run under the root component's owner, settling and area loads under the
// owner current when their effect is made (the page's).

#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "pages/radio/radio_directory.h"
#include "radio/map_view.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tolvex::pages {

inline constexpr std::chrono::milliseconds MAP_FLIGHT_FRAME{16};
inline constexpr int MAP_FLIGHT_FRAMES = 23;
inline constexpr std::chrono::milliseconds MAP_SETTLE_PAUSE{220};
inline constexpr float AREA_MIN_ZOOM = 2.5f;
inline constexpr float AREA_MAX_RADIUS_KM = 2500.0f;
inline constexpr std::size_t MAX_FETCHED_AREAS = 200;
inline constexpr std::string_view RADIO_PAGE_LOG_TARGET = "kyv_app_tolvex::pages::radio";

// Moves the view to `target` (already clamped, with the current size): animated, or at once.
void fly_map_to(const RadioDirectoryState& state, radio::MapView target);
void zoom_map_in(const RadioDirectoryState& state);
void zoom_map_out(const RadioDirectoryState& state);
// No country, and the whole map at zoom 1.
void show_whole_world(const RadioDirectoryState& state);
// Stops a running flight (the wheel, the start of a drag).
void stop_map_flight(const RadioDirectoryState& state);
// The map element's new size; the first one is also the settled view at once.
void set_map_viewport(const RadioDirectoryState& state, float width, float height);
// Flies to the stations' positions (the first 40), when any has one.
void fly_map_to_stations(const RadioDirectoryState& state, std::span<const radio::Station> stations);

// Copies the view into the settled view once it has not changed for MAP_SETTLE_PAUSE.
[[nodiscard]] framework::reactive::Effect settle_map_view_effect(RadioDirectoryState state);
// Fetches the stations around each settled view that needs it.
[[nodiscard]] framework::reactive::Effect area_stations_effect(RadioDirectoryState state);

// The area a settled view asks for: none unlaid or below AREA_MIN_ZOOM; the radius reaches the view's
// bottom right corner, at most AREA_MAX_RADIUS_KM.
[[nodiscard]] std::optional<FetchedArea> settled_view_area(const radio::MapView& view);
// Whether an area already fetched covers this one.
[[nodiscard]] bool area_is_covered(std::span<const FetchedArea> fetched, const FetchedArea& area);
[[nodiscard]] float great_circle_km(float lon1, float lat1, float lon2, float lat2);
// The directory path that lists the stations of an area.
[[nodiscard]] std::string area_stations_path(const FetchedArea& area);

}  // namespace tolvex::pages
