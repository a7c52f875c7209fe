#pragma once
// Stations as playable tracks: id "radio:" + uuid, source "radio", the name as title, the place label
// (region and country) as artist, the first three tags as album, the stream address as locator. The
// favicon becomes artwork only when it is an http or https address that names a host, so a station
// cannot make the image loader read a local file or another scheme.
// Engine thread (the interface language is read at each call).

#include "persist/track.h"
#include "radio/station.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::radio {

inline constexpr std::string_view STATION_TRACK_PREFIX = "radio:";
inline constexpr std::string_view RADIO_SOURCE = "radio";

enum class PlaceLanguage : bool { English = false, Portuguese = true };

[[nodiscard]] bool locale_is_portuguese();
[[nodiscard]] std::string station_country_label(const Station& station, PlaceLanguage language);
[[nodiscard]] std::string station_tags_label(const std::vector<std::string>& tags);
// The favicon when it may be fetched (http or https with a host), else nothing.
[[nodiscard]] std::optional<std::string> station_artwork(const Station& station);
[[nodiscard]] Track station_to_track(const Station& station);
[[nodiscard]] std::vector<Track> stations_to_tracks(const StationList& stations);
// The uuid a station track's id carries, or nothing for another id.
[[nodiscard]] std::optional<std::string_view> station_uuid_of_track_id(std::string_view id);

}  // namespace tolvex::radio
