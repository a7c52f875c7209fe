#pragma once
// Reordering the play queue: by title, by artist then title (full Unicode lower case compared byte by
// byte, stable), reversed, or shuffled from a random source (for each position from the last down to the
// second, a 32-bit number modulo the count so far picks the item to swap in). The track that was current
// stays current at its new place (the first position holding its id); only the queue and the current
// index change, in one batch, so what plays goes on. sorted_tracks is pure; sort_queue runs on the engine
// thread and stops with "player::init runs in the root" before the store exists.

#include "persist/track.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex::player {

enum class SortMode : std::uint8_t { ByTitle = 0, ByArtist = 1, Reverse = 2, Random = 3 };

// Gives a 32-bit number from the operating system's random source unless a test hands its own.
using RandomSource = std::function<std::uint32_t()>;

[[nodiscard]] std::vector<Track> sorted_tracks(std::vector<Track> tracks, SortMode mode, const RandomSource& random);
// The full Unicode lower case of UTF-8 text (invalid bytes are kept as they are).
[[nodiscard]] std::string lower_case_key(const std::string& text);

void sort_queue(SortMode mode, const RandomSource& random = {});

}  // namespace tolvex::player
