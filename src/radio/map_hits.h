#pragma once
// What lies under a point of the map element: the station dot within STATION_HIT_RADIUS_PX (the nearest,
// more clicks on a tie, the earlier on a full tie) and the first country whose outlines contain the point
// by the even–odd rule (so an enclave's border inside another country's outlines is a hole in it).
// Pure functions; any thread.

#include "radio/map_view.h"
#include "radio/radio_store.h"
#include "radio/world_map.h"

#include <optional>

namespace tolvex::radio {

inline constexpr float STATION_HIT_RADIUS_PX = 9.0f;

[[nodiscard]] std::optional<Station> station_at_point(const StationTable& located, const MapView& view, float px,
                                                      float py);
[[nodiscard]] const MapCountry* country_at_point(const WorldMap& map, const MapView& view, float px, float py);
// The even–odd test over all outlines of the country together (no bounds test).
[[nodiscard]] bool country_contains(const MapCountry& country, MapPoint point);

}  // namespace tolvex::radio
