#pragma once
// The player's starting state from the kept queue and position. The tracks always come back; the current
// item only when the kept index (the position's, or the queue's own in a record of the earlier form) lies
// inside the queue; the position only when it belongs to that item, and
// then at most the item's duration, and never inside a radio stream (a live stream cannot be sought).
// Nothing starts playing by itself: the position becomes the player's pending seek.
// kept_start_state is a pure function; load_kept_start reads storage, so it runs on the engine thread.

#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::persist {

// What the player store starts with (its status starts stopped).
struct KeptStart {
    std::vector<Track> queue;
    std::optional<std::uint64_t> current_index;
    std::optional<PlayedFrom> origin;
    std::uint64_t position_ms = 0;
    std::optional<std::uint64_t> duration_ms;   // the current track's, none without a current item
    std::optional<std::uint64_t> pending_seek;  // the position when it is above 0

    bool operator==(const KeptStart&) const = default;
};

// The starting state from the records as read: nothing stands for an absent or unreadable record.
[[nodiscard]] KeptStart kept_start_state(std::optional<KeptQueue> queue, std::optional<KeptPosition> position);

// Reads "tolvex.player.queue" and "tolvex.player.position" (an unreadable one is the persistence layer's
// warning for its key) and gives kept_start_state of them.
[[nodiscard]] KeptStart load_kept_start();

}  // namespace tolvex::persist
