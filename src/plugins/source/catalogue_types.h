#pragma once
// The records a source's catalogue operations answer with: one play of a web service's own history, a
// playlist as its source describes it, a titled shelf of suggested playlists, and an opened playlist with
// its tracks. The sources build them from their pages' replies; the remote store and the history sync
// keep them.
// Plain values; any thread.

#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::plugins {

// One play as a web service reports it. A day-only item carries the first millisecond of the local day
// it was played on.
struct HistoryItem {
    Track track;
    std::uint64_t played_ms = 0;
    bool day_only = false;

    bool operator==(const HistoryItem&) const = default;
};

struct RemotePlaylistInfo {
    std::string source;  // the id of the source it lives on, set by the plug-in
    std::string id;      // never empty
    std::string name;
    std::string description;
    std::string owner;
    std::optional<std::string> cover;
    std::optional<std::uint64_t> count;
    bool editable = false;
    bool owned = false;
    bool saved = false;
    bool fixed = false;  // a built-in list of the account

    bool operator==(const RemotePlaylistInfo&) const = default;
};

struct Shelf {
    std::string title;
    std::vector<RemotePlaylistInfo> playlists;

    bool operator==(const Shelf&) const = default;
};

struct RemotePlaylist {
    RemotePlaylistInfo info;
    std::vector<Track> tracks;

    bool operator==(const RemotePlaylist&) const = default;
};

}  // namespace tolvex::plugins
