#pragma once
// The radio's answers to the "radio" source plug-in, handed to it through the root's wiring: the search
// as tracks (the found stations with a position also go to the map table), the saved stations as
// tracks, and the click notice sent to the directory when a station track opens.
// Engine thread only.

#include "framework/tasks/task.h"
#include "persist/track.h"
#include "radio/directory_client.h"

#include <expected>
#include <string>
#include <vector>

namespace tolvex::radio {

// The search's error is the directory's, kind and listener's words kept.
[[nodiscard]] framework::tasks::Task<std::expected<std::vector<Track>, RadioError>> search_radio_tracks(
    std::string query);
[[nodiscard]] std::vector<Track> saved_station_tracks();
// For a track of source "radio" whose id begins "radio:": starts a root-owned task that sends
// "/json/url/" + the encoded uuid and drops the answer. Other tracks: nothing.
void report_station_track_click(const Track& track);

}  // namespace tolvex::radio
