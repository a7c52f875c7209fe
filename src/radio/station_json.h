#pragma once
// The stored form of a Station: a compact object with all fifteen keys in declared order ("geo" null or
// [longitude, latitude], a coordinate that is not finite written as null inside the pair). Reading takes
// keys in any order, skips unknown ones, requires "uuid", "name" and "url" and refuses a wrong type, so
// one bad member makes the whole stored list unreadable rather than half read.
// Any thread.

#include "framework/json/json.h"
#include "radio/station.h"

namespace tolvex::radio {

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, GeoPoint& out);
void write_value(framework::json::Writer& writer, const GeoPoint& point);

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Station& out);
void write_value(framework::json::Writer& writer, const Station& station);

// The saved list's text and its reading (the persistence layer calls these through read_value and
// write_value of the list).
[[nodiscard]] std::string saved_stations_text(const StationList& stations);

}  // namespace tolvex::radio
