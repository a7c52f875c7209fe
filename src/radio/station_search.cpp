/*
 * Builds the directory's request paths, sends them through discover_radio_servers and turns the
 * replies into stations or store updates. The search and the map fetch both go through
 * fetch_stations, which tells an error from a list. The search returns its stations to the caller,
 * while the country and map fetches write success or failure to the radio store.
 */
#include "radio/station_search.h"

#include "framework/i18n/translate.h"
#include "framework/net/percent_encode.h"
#include "framework/tasks/running_task.h"
#include "library/unicode_text.h"
#include "radio/directory_client.h"
#include "radio/radio_store.h"
#include "radio/station_reply.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tolvex::radio {

namespace fw = framework;

// The text must already be percent-encoded, as it is here and in tag_search_path;
// country_stations_path and click_path encode their argument themselves.
std::string name_search_path(std::string_view encoded) {
    return "/json/stations/search?name=" + std::string(encoded) + "&limit=" + std::to_string(NAME_SEARCH_LIMIT) + "&" +
           std::string(SEARCH_SUFFIX);
}

std::string tag_search_path(std::string_view encoded) {
    return "/json/stations/search?tag=" + std::string(encoded) + "&limit=" + std::to_string(TAG_SEARCH_LIMIT) + "&" +
           std::string(SEARCH_SUFFIX);
}

std::string map_stations_path() {
    return "/json/stations/search?has_geo_info=true&limit=" + std::to_string(MAP_STATIONS_LIMIT) + "&" +
           std::string(SEARCH_SUFFIX);
}

std::string country_stations_path(std::string_view code) {
    return "/json/stations/search?countrycode=" + fw::net::percent_encode(code) + "&limit=300&" +
           std::string(SEARCH_SUFFIX);
}

std::string click_path(std::string_view uuid) {
    return "/json/url/" + fw::net::percent_encode(uuid);
}

fw::tasks::Task<StationsReply> fetch_stations(std::string path) {
    DirectoryReply reply = co_await discover_radio_servers(std::move(path));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    // read_station_reply would turn a reply that is not an array into an empty list, so the check
    // here is what lets callers tell a wrong reply from a search without results.
    if (!reply->is_array())
        co_return std::unexpected(not_a_station_list());
    co_return read_station_reply(*reply, fw::i18n::tr("radio.unnamed"));
}

fw::tasks::Task<StationsReply> search_stations(std::string query) {
    const std::string encoded = fw::net::percent_encode(library::trim_white_space(query));
    // Both go out together: the user waits for the slower of the two, not for both in turn.
    auto tag_search = fw::tasks::start_now(fetch_stations(tag_search_path(encoded)));
    StationsReply by_name = co_await fetch_stations(name_search_path(encoded));
    // A failed name search fails the whole search, whereas a failed tag search further down only
    // leaves the name results on their own.
    if (!by_name)
        co_return by_name;
    StationList combined = std::move(*by_name);
    StationsReply by_tag = co_await tag_search;
    if (by_tag) {
        std::unordered_set<std::string> uuids;
        for (const Station& station : combined)
            uuids.insert(station.uuid);
        // Inserting while testing also removes repeats within the tag results themselves.
        for (Station& station : *by_tag)
            if (uuids.insert(station.uuid).second)
                combined.push_back(std::move(station));
    }
    // The sort must precede the removal of repeats, which keeps the first of each: of two stations
    // with the same name and 40 and 900 clicks, the one with 900 stays. Being stable, it leaves
    // name matches ahead of tag matches when the clicks are equal.
    std::ranges::stable_sort(combined, [](const Station& a, const Station& b) { return a.clicks > b.clicks; });
    co_return dedup_stations(std::move(combined));
}

fw::tasks::Task<> fetch_countries() {
    DirectoryReply reply = co_await discover_radio_servers("/json/countries");
    const RadioStore store = radio_store();
    if (!reply) {
        store.countries.set(CountriesState::failed(std::move(reply.error())));
        co_return;
    }
    store.countries.set(CountriesState::loaded(read_country_counts(*reply)));
}

fw::tasks::Task<> fetch_map_stations() {
    StationsReply reply = co_await fetch_stations(map_stations_path());
    const RadioStore store = radio_store();
    if (!reply) {
        store.map_stations.set(MapStationsState::failed(std::move(reply.error())));
        co_return;
    }
    // The stations go into the map table before the state turns to loaded, so code reacting to the
    // state finds them there. The state itself carries no stations.
    remember_located_stations(*reply);
    store.map_stations.set(MapStationsState::loaded(std::monostate{}));
}

fw::tasks::Task<> report_station_click(std::string path) {
    (void)co_await discover_radio_servers(std::move(path));
}

}  // namespace tolvex::radio
