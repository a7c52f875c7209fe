#pragma once
// Station: one internet radio station as the directory describes it, and the one list of saved stations
// kept under "tolvex.radio.saved". Equality is field by field, texts byte for byte and the position's
// floats by float comparison (a NaN is never equal), so a reactive value holding stations notifies only
// when a station really changed.
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::radio {

// A position in degrees: the longitude first, then the latitude.
struct GeoPoint {
    float lon = 0.0f;
    float lat = 0.0f;

    bool operator==(const GeoPoint&) const = default;
};

struct Station {
    std::string uuid;
    std::string name;
    std::string url;
    std::string homepage;
    std::string favicon;
    std::vector<std::string> tags;
    std::string country;
    std::string country_code;
    std::string state;
    std::string language;
    std::string codec;
    std::uint32_t bitrate = 0;
    std::uint64_t votes = 0;
    std::uint64_t clicks = 0;
    std::optional<GeoPoint> geo;

    bool operator==(const Station&) const = default;
};

using StationList = std::vector<Station>;

// The storage key of the saved stations.
inline constexpr std::string_view SAVED_STATIONS_KEY = "tolvex.radio.saved";

}  // namespace tolvex::radio
