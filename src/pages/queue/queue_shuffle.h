#pragma once
// Shuffle of the play queue, once: the queue is put in a random order drawn from the operating system's
// random source (for each position from the last down to the second, a 32-bit number modulo the count
// so far picks the item to swap in), and the track that was current stays current at its new position
// (the first position holding its id). Only the queue and the current index are written, in one batch:
// what plays goes on, and the shuffle setting, the status and the origin keep their values.
// shuffled is pure; shuffle_queue runs on the engine thread.

#include "persist/track.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex::pages {

using RandomSource = std::function<std::uint32_t()>;

[[nodiscard]] std::vector<Track> shuffled(std::vector<Track> tracks, const RandomSource& random);

// Shuffles the player's queue; `random` defaults to the operating system's source.
void shuffle_queue(const RandomSource& random = {});

}  // namespace tolvex::pages
