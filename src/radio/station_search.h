#pragma once
// What the radio asks the directory for: stations by a path (the station reply read and capped), the
// search by name and by tag merged, ordered by clicks and freed of repeats, the station count of every
// country, and the stations with a map position (into the radio store's map table). The two background
// fetches leave their outcome in the radio store's load states.
// Engine thread only, inside local tasks.

#include "framework/tasks/task.h"
#include "radio/directory_client.h"
#include "radio/station.h"

#include <expected>
#include <string>
#include <string_view>

namespace tolvex::radio {

using StationsReply = std::expected<StationList, RadioError>;

inline constexpr std::string_view SEARCH_SUFFIX = "hidebroken=true&order=clickcount&reverse=true";
inline constexpr int NAME_SEARCH_LIMIT = 80;
inline constexpr int TAG_SEARCH_LIMIT = 60;
inline constexpr int MAP_STATIONS_LIMIT = 1500;

[[nodiscard]] std::string name_search_path(std::string_view encoded);
[[nodiscard]] std::string tag_search_path(std::string_view encoded);
[[nodiscard]] std::string map_stations_path();
[[nodiscard]] std::string country_stations_path(std::string_view code);
[[nodiscard]] std::string click_path(std::string_view uuid);

[[nodiscard]] framework::tasks::Task<StationsReply> fetch_stations(std::string path);
[[nodiscard]] framework::tasks::Task<StationsReply> search_stations(std::string query);
// Set the radio store's countries and map-stations states when the reply is in.
[[nodiscard]] framework::tasks::Task<> fetch_countries();
[[nodiscard]] framework::tasks::Task<> fetch_map_stations();
// The click notice of a played station: the request is sent and its answer dropped.
[[nodiscard]] framework::tasks::Task<> report_station_click(std::string path);

}  // namespace tolvex::radio
