#pragma once
// How a resolved item is played, chosen once when the session opens it, first match wins: a local file
// with a video extension is shown by the playback stage's video element; an address with a scheme other
// than "file://", and every radio item, goes to the stream player; anything else is a local file for
// the native engine, less a leading "file://". Web tracks never get here: their plug-in plays them.
// Pure; any thread.

#include "persist/track.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::player {

enum class WayKind : std::uint8_t { Native, Stream, LocalVideo };

struct PlaybackWay {
    WayKind kind = WayKind::Native;
    std::string target;  // the file path, the stream address or the video path

    bool operator==(const PlaybackWay&) const = default;
};

std::string_view way_name(WayKind kind);  // "native", "stream", "local_video"

// True when the text after the last dot, in ASCII lower case, is "mp4", "m4v", "mov" or "webm".
[[nodiscard]] bool is_video_path(std::string_view path);

// `track` decides video and radio (its own locator is the one tested for a video extension), `resolved`
// is what its plug-in resolved it to.
[[nodiscard]] PlaybackWay choose_way(const Track& track, std::string resolved);

}  // namespace tolvex::player
