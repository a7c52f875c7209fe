/*
 * Lets callers that deal only in tracks reach the station search, the saved list and the click
 * notice. A search hands its stations to the map table, then turns them into tracks. A click goes
 * the other way, from a track's id to the request path.
 */
#include "radio/radio_tracks.h"

#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "radio/radio_store.h"
#include "radio/station_search.h"
#include "radio/station_tracks.h"

#include <utility>

namespace tolvex::radio {

namespace fw = framework;

framework::tasks::Task<std::expected<std::vector<Track>, RadioError>> search_radio_tracks(std::string query) {
    StationsReply reply = co_await search_stations(std::move(query));
    if (!reply)
        co_return std::unexpected(std::move(reply.error()));
    remember_located_stations(*reply);
    co_return stations_to_tracks(*reply);
}

std::vector<Track> saved_station_tracks() {
    return stations_to_tracks(saved_stations());
}

void report_station_track_click(const Track& track) {
    if (track.source != RADIO_SOURCE)
        return;
    // The uuid is a view into track.id, so the path is built before this function returns and the
    // task holds its own copy.
    const auto uuid = station_uuid_of_track_id(track.id);
    if (!uuid)
        return;
    const std::optional<fw::reactive::Owner> root = fw::desktop::root_scope();
    const fw::reactive::Owner owner = root && root->is_alive() ? *root : fw::reactive::root_owner();
    (void)fw::tasks::spawn_local([path = click_path(*uuid)] { return report_station_click(path); }, owner);
}

}  // namespace tolvex::radio
