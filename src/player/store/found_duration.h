#pragma once
// The length that playing a local file found (the decode's end, a count of the file), kept where the
// tags' guess was stored: in every queue item of the current track and in the library's copy, so the
// queue's and the playlists' totals add what plays. A length within the decoder's tolerance of the
// stored one changes nothing.
// Engine thread only; needs the player store and the library.

#include <cstdint>

namespace tolvex::player {

void keep_found_duration(std::uint64_t duration_ms);

}  // namespace tolvex::player
