#pragma once
// The seeks asked of the player, as a signal: each seek_to counts one, with the position it asked for.
// A desktop's media controls must hear of every seek, however short; the position alone cannot tell a
// one-second seek from playback that ran a little ahead.
// Engine thread only; the signal is made on first use under the root owner and lives as long.

#include "framework/reactive/signal.h"

#include <cstdint>

namespace tolvex::player {

struct SeekNotice {
    std::uint64_t count = 0;  // seeks so far this run; 0: none yet
    std::uint64_t position_ms = 0;

    bool operator==(const SeekNotice&) const = default;
};

[[nodiscard]] framework::reactive::Signal<SeekNotice> seek_notices();

// Counts one seek to `position_ms`.
void note_seek(std::uint64_t position_ms);

}  // namespace tolvex::player
