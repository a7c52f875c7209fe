/*
 * Builds the fields of a playable track from a station and takes the uuid back out of a track's
 * id. station_to_track gathers the parts from the label and artwork helpers, with the interface
 * language choosing between the map's two country names. Both directions share one id prefix, so
 * they must change together.
 */
#include "radio/station_tracks.h"

#include "framework/i18n/translate.h"
#include "radio/world_map.h"

namespace tolvex::radio {

namespace {

// Only A to Z are folded; the bytes of accented letters must match exactly, so "São" and "SÃO"
// count as different.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The host part of an address after "scheme://": up to the first "/", "?" or "#".
bool names_host(std::string_view rest) {
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    // The last "@" ends the user part: "user@host:80/live" leaves "host:80", which passes, while
    // "user@" leaves nothing and ":80" has only a port, so both fail.
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

}  // namespace

bool locale_is_portuguese() {
    const std::string tag = framework::i18n::language();
    // Only the first two bytes are compared, so "pt" and "pt-BR" both match.
    return tag.size() >= 2 && tag.compare(0, 2, "pt") == 0;
}

std::string station_country_label(const Station& station, PlaceLanguage language) {
    // The map's name for the country code, else the directory's own text.
    const MapCountry* country = find_map_country(station.country_code);
    // Both branches are existing strings, so the reference binds to the map's or the station's own
    // text without a copy.
    const std::string& place =
        country ? map_country_name(*country, language == PlaceLanguage::Portuguese) : station.country;
    const std::string& region = station.state;
    if (region.empty())
        return place;
    if (place.empty())
        return region;
    // Avoids a doubled label where region and country share a name: "Singapore" twice gives
    // "Singapore", while "Bavaria" and "Germany" give "Bavaria, Germany".
    if (equal_ignoring_ascii_case(region, place))
        return place;
    return region + ", " + place;
}

std::string station_tags_label(const std::vector<std::string>& tags) {
    std::string label;
    for (std::size_t i = 0; i < tags.size() && i < 3; ++i) {
        if (i > 0)
            label += ", ";
        label += tags[i];
    }
    return label;
}

std::optional<std::string> station_artwork(const Station& station) {
    const std::string_view favicon = station.favicon;
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (favicon.starts_with(scheme) && names_host(favicon.substr(scheme.size())))
            return station.favicon;
    }
    return std::nullopt;
}

Track station_to_track(const Station& station) {
    // The language is fixed into the label at this point; tracks built before a language change
    // keep their old text until they are built again.
    const PlaceLanguage language = locale_is_portuguese() ? PlaceLanguage::Portuguese : PlaceLanguage::English;
    Track track;
    track.id = std::string(STATION_TRACK_PREFIX) + station.uuid;
    track.source = std::string(RADIO_SOURCE);
    track.title = station.name;
    track.artist = station_country_label(station, language);
    track.album = station_tags_label(station.tags);
    track.artwork = station_artwork(station);
    track.locator = station.url;
    return track;
}

std::vector<Track> stations_to_tracks(const StationList& stations) {
    std::vector<Track> tracks;
    tracks.reserve(stations.size());
    for (const Station& station : stations)
        tracks.push_back(station_to_track(station));
    return tracks;
}

// The result points into id, which must outlive it. An id that is only the prefix gives an empty
// uuid, not nothing.
std::optional<std::string_view> station_uuid_of_track_id(std::string_view id) {
    if (!id.starts_with(STATION_TRACK_PREFIX))
        return std::nullopt;
    return id.substr(STATION_TRACK_PREFIX.size());
}

}  // namespace tolvex::radio
