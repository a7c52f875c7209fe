#pragma once
// RootWiring: the calls a lower area makes into a higher one, which the layers forbid it to name. Each
// field is named after the call and says who answers it; the root fills the whole record once, when every
// store exists (root/root_hooks.cpp), and clears it when its scope ends. An empty field (before the root
// ran, after its end, and in tests that leave it empty) makes its call do what the field's comment says.
// Engine thread only; one record per process.

#include "framework/net/http_request.h"
#include "framework/tasks/task.h"
#include "persist/track.h"

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wiring {

struct RootWiring {
    // windows::show_app_window: brings the app window forward (the settings' switch to the modern
    // player, the media keys' "raise"). Empty: nothing is shown.
    std::function<void()> show_app_window;
    // The player's queue, read untracked (the library's "save the queue as a playlist"). Empty: the save
    // is refused with a log line.
    std::function<std::vector<Track>()> queue_tracks;
    // The player's volume command, sent to the running session (the settings' volume writer, after it
    // saved). Empty: nothing is sent.
    std::function<void(float volume)> send_volume_command;
    // library::search_local_tracks: the local tracks that match every word of a query (the "local"
    // source's search). Empty: the search finds nothing.
    std::function<std::vector<Track>(std::string_view query)> search_local_tracks;
    // radio::search_radio_tracks: the directory's stations for a query, as tracks, or the directory's
    // error with its kind (the "radio" source's search). Empty: the search finds nothing.
    std::function<framework::tasks::Task<std::expected<std::vector<Track>, framework::net::HttpError>>(
        std::string query)>
        search_radio_tracks;
    // radio::saved_station_tracks: the saved stations as tracks (the "radio" source's liked list). Empty:
    // the list is empty.
    std::function<std::vector<Track>()> saved_station_tracks;
    // radio::report_station_track_click: sends the directory the click notice of a station track being
    // opened, in a task of its own (the "radio" source's resolve). Empty: no notice is sent.
    std::function<void(const Track& track)> report_station_track_click;
};

// The record as the root filled it (every field empty before and after).
[[nodiscard]] const RootWiring& root_wiring();

// Replaces the whole record; only the root (and tests standing in for it) call these.
void fill_root_wiring(RootWiring wiring);
void clear_root_wiring();

}  // namespace tolvex::wiring
