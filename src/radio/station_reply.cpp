/*
 * Converts untyped JSON from the directory into stations, country counts and mirror names. Small
 * field helpers turn a wrong or missing member into an empty value, and the readers that call them
 * decide which empty values cost the whole element. Removing repeats is a separate pass, because
 * what it keeps depends on the order the caller has put the stations in. No state is held between
 * calls.
 */
#include "radio/station_reply.h"

#include "library/unicode_text.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace tolvex::radio {

namespace json = framework::json;

namespace {

constexpr std::size_t MAX_HOST_NAME_BYTES = 253;

// A missing member, a wrong type and a blank string all end as empty text, so callers need to test
// only for empty.
std::string text_of(const json::Value& value, std::string_view key) {
    if (!value.is_object())
        return {};
    const auto member = value.find(key);
    if (member == value.end() || !member->is_string())
        return {};
    return std::string(library::trim_white_space(member->get_ref<const std::string&>()));
}

// A non-negative JSON integer, kept in the width of T (its low bits); anything else is 0.
template <class T>
T count_of(const json::Value& value, std::string_view key) {
    if (!value.is_object())
        return 0;
    const auto member = value.find(key);
    if (member == value.end())
        return 0;
    // The cast drops high bits without clamping: 4294967297 read as a 32-bit count gives 1.
    if (member->is_number_unsigned())
        return static_cast<T>(member->get<std::uint64_t>());
    if (member->is_number_integer()) {
        const auto signed_value = member->get<std::int64_t>();
        // A negative number must not reach the cast, where -1 would turn into the largest count T
        // can hold.
        return signed_value < 0 ? 0 : static_cast<T>(signed_value);
    }
    return 0;
}

// Does not check that value is an object, unlike the two helpers before it; parse_station has done
// so before it calls.
std::optional<double> number_of(const json::Value& value, std::string_view key) {
    const auto member = value.find(key);
    if (member == value.end() || !member->is_number())
        return std::nullopt;
    return member->get<double>();
}

std::string upper_case(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

// Empty pieces are dropped and do not count towards the cap: "jazz,, blues" gives "jazz" and
// "blues".
std::vector<std::string> split_tags(std::string_view text) {
    std::vector<std::string> tags;
    while (!text.empty() && tags.size() < MAX_STATION_TAGS) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, so the piece is all the text that is left and the
        // loop ends after it.
        const std::string_view piece = library::trim_white_space(text.substr(0, comma));
        if (!piece.empty())
            tags.emplace_back(piece);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return tags;
}

std::string address_key(std::string_view url) {
    while (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    return library::lower_case(url);
}

}  // namespace

std::optional<Station> parse_station(const json::Value& value, std::string_view unnamed) {
    if (!value.is_object())
        return std::nullopt;
    Station station;
    station.uuid = text_of(value, "stationuuid");
    if (station.uuid.empty())
        return std::nullopt;
    // The resolved address is preferred and the plain one is the fallback. A station with neither
    // is dropped, as it could not be played.
    station.url = text_of(value, "url_resolved");
    if (station.url.empty())
        station.url = text_of(value, "url");
    if (station.url.empty())
        return std::nullopt;
    station.name = text_of(value, "name");
    if (station.name.empty())
        station.name = std::string(unnamed);
    station.homepage = text_of(value, "homepage");
    station.favicon = text_of(value, "favicon");
    station.state = text_of(value, "state");
    station.language = text_of(value, "language");
    station.codec = text_of(value, "codec");
    station.tags = split_tags(text_of(value, "tags"));
    station.country = text_of(value, "country");
    // Drops a leading article, so "The Gambia" is kept as "Gambia". The match is case-sensitive.
    if (station.country.size() > 3 && station.country.starts_with("The "))
        station.country.erase(0, 4);
    station.country_code = upper_case(text_of(value, "countrycode"));
    station.bitrate = count_of<std::uint32_t>(value, "bitrate");
    station.votes = count_of<std::uint64_t>(value, "votes");
    station.clicks = count_of<std::uint64_t>(value, "clickcount");
    const auto lat = number_of(value, "geo_lat");
    const auto lon = number_of(value, "geo_long");
    // A pair of exact zeros counts as no position, but one zero is fine: latitude 0 with longitude
    // 10 is kept. A position out of range is left empty and the station itself stays. GeoPoint
    // takes the longitude first.
    if (lat && lon && !(*lat == 0.0 && *lon == 0.0) && std::fabs(*lat) <= 90.0 && std::fabs(*lon) <= 180.0)
        station.geo = GeoPoint{static_cast<float>(*lon), static_cast<float>(*lat)};
    return station;
}

StationList read_station_reply(const json::Value& reply, std::string_view unnamed) {
    StationList stations;
    if (!reply.is_array())
        return stations;
    std::size_t read = 0;
    for (const json::Value& element : reply) {
        // Malformed elements count towards the cap too, so it bounds the work done and not only
        // the stations kept.
        if (read++ == MAX_REPLY_ELEMENTS)
            break;
        if (auto station = parse_station(element, unnamed))
            stations.push_back(std::move(*station));
    }
    return stations;
}

// The first station wins, so callers must sort by preference beforehand. Addresses and names share
// one set, with the "name:" prefix keeping the two kinds of key apart.
StationList dedup_stations(StationList stations) {
    std::unordered_set<std::string> seen;
    StationList kept;
    kept.reserve(stations.size());
    for (Station& station : stations) {
        // The address is recorded before the name is tested, so a station dropped for its name
        // still claims its address, and a later station with that address is dropped as well.
        if (!seen.insert(address_key(station.url)).second)
            continue;
        if (!seen.insert("name:" + library::lower_case(station.name)).second)
            continue;
        kept.push_back(std::move(station));
    }
    return kept;
}

CountryCounts read_country_counts(const json::Value& reply) {
    CountryCounts counts;
    if (!reply.is_array())
        return counts;
    std::size_t read = 0;
    for (const json::Value& element : reply) {
        if (read++ == MAX_REPLY_ELEMENTS)
            break;
        std::string code;
        if (element.is_object()) {
            const auto member = element.find("iso_3166_1");
            if (member != element.end() && member->is_string())
                code = upper_case(member->get_ref<const std::string&>());
        }
        // Malformed elements arrive here with an empty code and are skipped by the same test. The
        // length is in bytes, after upper-casing.
        if (code.size() != 2)
            continue;
        // A new code starts at zero, and codes that differ only in case meet in one entry: "br"
        // with 10 and "BR" with 5 give 15.
        counts[code] += count_of<std::uint32_t>(element, "stationcount");
    }
    return counts;
}

bool is_host_name(std::string_view name) {
    if (name.empty() || name.size() > MAX_HOST_NAME_BYTES)
        return false;
    // The set has no ":", "/" or "@", so a name that carries a port, a path or a user part fails.
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

std::vector<std::string> read_mirror_names(const json::Value& reply) {
    std::vector<std::string> names;
    if (!reply.is_array())
        return names;
    std::size_t read = 0;
    for (const json::Value& element : reply) {
        if (read++ == MAX_REPLY_ELEMENTS)
            break;
        if (!element.is_object())
            continue;
        const auto member = element.find("name");
        if (member == element.end() || !member->is_string())
            continue;
        const auto& name = member->get_ref<const std::string&>();
        if (is_host_name(name))
            names.push_back(name);
    }
    // Sorting must come first, because unique removes only neighbouring repeats. Names that differ
    // in case remain separate entries.
    std::ranges::sort(names);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace tolvex::radio
