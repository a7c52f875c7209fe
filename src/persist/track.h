#pragma once
// Track: one playable item of any source, and the records a list of tracks travels with
// (Origin, Playlist, PlayedFrom, Play, KeptQueue, KeptPosition). These are the program's shared data
// model; their stored JSON forms are written member by member in the order declared here.
// Plain values: any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex {

struct Track {
    std::string id;
    std::string source;  // "local", "radio", "youtube", ...
    std::string title;
    std::string artist;
    std::string album;
    std::optional<uint64_t> duration_ms;
    std::optional<std::string> artwork;
    std::string locator;  // the address the player opens
    uint64_t added_ms = 0;
    std::optional<std::string> entry;  // the entry's id at its source, where the source has one

    bool operator==(const Track&) const = default;
};

// A 64-bit key of a track id: what a list names the row of a track by, and what the local search keeps
// beside its matches so that a list of 200,000 of them needs no pass over the tracks for its keys.
inline std::uint64_t track_id_key(std::string_view id) {
    return std::hash<std::string_view>{}(id);
}

// Where an imported playlist lives at a web source.
struct Origin {
    std::string source;
    std::string id;

    bool operator==(const Origin&) const = default;
};

struct Playlist {
    std::string id;
    std::string name;
    std::vector<std::string> track_ids;
    uint64_t created_ms = 0;
    std::vector<Track> tracks;     // records the playlist keeps itself, for ids not in the library
    std::optional<Origin> origin;  // absent for a playlist made in the program

    bool operator==(const Playlist&) const = default;
};

// Where a queue was started: a playlist of the program, or a playlist at a web source.
struct PlayedFrom {
    enum class Kind : uint8_t { Playlist, Remote };

    Kind kind = Kind::Playlist;
    std::string source;  // the web source's id; empty for Kind::Playlist
    std::string id;
    std::string name;

    static PlayedFrom playlist(std::string id, std::string name) {
        return {Kind::Playlist, {}, std::move(id), std::move(name)};
    }
    static PlayedFrom remote(std::string source, std::string id, std::string name) {
        return {Kind::Remote, std::move(source), std::move(id), std::move(name)};
    }

    bool operator==(const PlayedFrom&) const = default;
};

// One entry of the play history.
struct Play {
    std::string key;
    Track track;
    uint64_t at_ms = 0;
    bool day_only = false;
    bool in_app = false;
    std::optional<uint64_t> source_ms;
    bool hidden = false;
    std::optional<PlayedFrom> origin;

    bool operator==(const Play&) const = default;
};

// The play queue kept between runs. Its current item is kept apart from the list, by KeptPosition, so
// that a track change rewrites a few bytes rather than the whole queue; a record of the earlier form holds
// it in the list's record as `index`, and says so by `index_in_list`.
struct KeptQueue {
    std::vector<Track> tracks;
    std::optional<uint64_t> index;  // the current item, where index_in_list
    std::optional<PlayedFrom> origin;
    bool index_in_list = true;  // false: KeptPosition's index is the current item's

    bool operator==(const KeptQueue&) const = default;
};

// The position inside the kept queue's current item, and with a record of the present form that item.
struct KeptPosition {
    std::optional<uint64_t> index;
    uint64_t ms = 0;

    bool operator==(const KeptPosition&) const = default;
};

}  // namespace tolvex
