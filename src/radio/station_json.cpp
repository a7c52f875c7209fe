/*
 * Converts stations and their positions to and from JSON. One field list, generic over the visitor
 * and the station's type, describes the record, while a position has its own reader and writer
 * because it is stored as a two-element array and not as an object.
 */
#include "radio/station_json.h"

#include <cmath>

namespace tolvex::radio {

namespace json = framework::json;

// These keys are the stored names. Renaming one makes lists that are already saved lose that
// field, or fail to load when the key is a required one.
template <class Visitor, json::RecordOf<Station> T>
void fields(Visitor& v, T& station) {
    v.required("uuid", station.uuid)
        .required("name", station.name)
        .required("url", station.url)
        .with_default("homepage", station.homepage)
        .with_default("favicon", station.favicon)
        .with_default("tags", station.tags)
        .with_default("country", station.country)
        .with_default("country_code", station.country_code)
        .with_default("state", station.state)
        .with_default("language", station.language)
        .with_default("codec", station.codec)
        .with_default("bitrate", station.bitrate)
        .with_default("votes", station.votes)
        .with_default("clicks", station.clicks)
        .optional("geo", station.geo, json::Absent::WrittenAsNull);
}

json::Result read_value(const json::Value& value, GeoPoint& out) {
    if (!value.is_array())
        return std::unexpected(json::invalid_type(value, "a longitude and a latitude"));
    if (value.size() != 2)
        return std::unexpected(json::Error{json::ErrorKind::Length, "invalid length " + std::to_string(value.size()) +
                                                                        ", expected an array of length 2"});
    // Both numbers go into a local first, so a failure on the second leaves out as it was and not
    // half changed.
    GeoPoint point;
    if (auto lon = json::read_value(value[0], point.lon); !lon)
        return lon;
    if (auto lat = json::read_value(value[1], point.lat); !lat)
        return lat;
    out = point;
    return {};
}

void write_value(json::Writer& writer, const GeoPoint& point) {
    writer.begin_array();
    // A coordinate that is not finite has no number form; null keeps the rest of the list writable.
    for (const float coordinate : {point.lon, point.lat}) {
        if (std::isfinite(coordinate))
            writer.f32(coordinate);
        else
            writer.null();
    }
    writer.end_array();
}

json::Result read_value(const json::Value& value, Station& out) {
    return json::read_record(value, "struct Station", out, json::Fields::Form::Object);
}

void write_value(json::Writer& writer, const Station& station) {
    json::write_record(writer, station);
}

std::string saved_stations_text(const StationList& stations) {
    json::Writer writer;
    json::write_value(writer, stations);
    auto text = writer.finish();
    // When the writer cannot finish, the result is the text of an empty list, so the caller gets
    // valid JSON either way.
    return text ? std::move(*text) : std::string("[]");
}

}  // namespace tolvex::radio
