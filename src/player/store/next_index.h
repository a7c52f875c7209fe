#pragma once
// Which item comes next or before, as pure decisions over the queue's length, the current index and the
// repeat and shuffle settings. With shuffle a uniformly random other item is chosen (the current one
// never is) and the end of the queue is never reached; repeat "one" replays the item only when it ended
// by itself; at the end of the queue an item that ended by itself stops unless repeat is "all", while a
// user's "next" always wraps to the first item.
// Pure (os_random_u32 reads the operating system's random source); any thread.

#include "player/store/player_types.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>

namespace tolvex::player {

struct NextStep {
    enum class Kind : std::uint8_t { Play, StopAtEnd };

    Kind kind = Kind::Play;
    std::uint64_t index = 0;  // play

    static NextStep play(std::uint64_t index) { return {Kind::Play, index}; }
    static NextStep stop_at_end() { return {Kind::StopAtEnd, 0}; }

    bool operator==(const NextStep&) const = default;
};

// `random` is only used with shuffle on and more than one item. A current index that outlived a shorter
// queue can give an index past the end, which play_index ignores.
[[nodiscard]] NextStep next_step(std::uint64_t count, std::uint64_t current, NextCause cause, settings::Repeat repeat,
                                 bool shuffle, std::uint32_t random);

// The item that "previous" plays (the restart within an item is decided before this). Shuffle is not
// consulted. None when the queue is empty.
[[nodiscard]] std::optional<std::uint64_t> previous_index(std::uint64_t count, std::uint64_t current,
                                                          settings::Repeat repeat);

// A uniformly random 32-bit value from the operating system.
[[nodiscard]] std::uint32_t os_random_u32();

}  // namespace tolvex::player
