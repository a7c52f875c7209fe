#pragma once
// Track lists for the track list readers' tests: lists of any length whose texts hold the bytes readers
// look for (quotes, escapes, non-ASCII), and every place of a part in a text replaced.

#include "persist/track.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::persist {

inline std::vector<Track> many_tracks(std::size_t count) {
    std::vector<Track> tracks(count);
    for (std::size_t i = 0; i < count; ++i) {
        Track& t = tracks[i];
        t.id = "local:" + std::to_string(i);
        t.source = "local";
        t.title = "Song " + std::to_string(i) + (i % 3 == 0 ? " caf\xc3\xa9 \"live\"" : "");
        t.artist = "Artist " + std::to_string(i % 97);
        t.album = "Album " + std::to_string(i % 89);
        if (i % 2 == 0)
            t.duration_ms = 180'000 + i;
        if (i % 5 == 0)
            t.artwork = "https://img.example/" + std::to_string(i) + ".jpg";
        t.locator = "/music/Artist " + std::to_string(i % 97) + "/" + std::to_string(i) + ".flac";
        t.added_ms = 1'700'000'000'000 + i;
    }
    return tracks;
}

inline std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace tolvex::persist
