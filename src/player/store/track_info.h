#pragma once
// The classic playlist editor's "File info": one line about the current track, shown as an info toast:
// "artist — title", the album, the length (h:mm:ss from one hour on, else m:ss) and, when the native
// engine reported it, "kbps · kHz · stereo/mono", joined by " — ".
// track_info_text is pure; show_track_info runs on the engine thread.

#include "persist/track.h"
#include "player/store/player_types.h"

#include <cstdint>
#include <string>

namespace tolvex::player {

// 59:59, 1:00:00: minutes unpadded below an hour, hours unpadded above.
[[nodiscard]] std::string length_text(std::uint64_t ms);

[[nodiscard]] std::string track_info_text(const Track& track, const StreamInfo& stream);

// The info toast for the current track, or "winamp.no_file" ("Nothing is playing.") without one.
void show_track_info();

}  // namespace tolvex::player
