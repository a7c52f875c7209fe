#pragma once
// The player's starting state from the kept queue and position. The tracks always come back; the current
// item only when the kept index (the position's, or the queue's own in a record of the earlier form) lies
// inside the queue; the position only when it belongs to that item, and
// then at most the item's duration, and never inside a radio stream (a live stream cannot be sought).
// Nothing starts playing by itself: the position becomes the player's pending seek.
// The two keys are one record: when either could not be read this time, the pair waits (unread_records.h)
// and neither is written or removed until both read again, when the player's taker gets them.
// kept_start_state is a pure function; the others use storage, so they run on the engine thread.

#include "persist/track.h"

#include <cstdint>
#include <functional>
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
// warning for its key) and gives kept_start_state of them. When either could not be read this time, the
// state is made of what was read, and the pair waits, under the current owner, for a read of both.
[[nodiscard]] KeptStart load_kept_start();

// Whether the pair waits: the last load_kept_start could not read one of the keys and no read has since.
[[nodiscard]] bool kept_start_waits();

// Who takes the pair once both keys read again after a start that could not read one of them: `take` gets
// the starting state of what was read, with the keys free, and writes what the run keeps. nullptr: none
// (the pair waits on). Under the current owner, whose end takes it back.
void when_kept_start_reads(std::function<void(KeptStart)> take);

}  // namespace tolvex::persist
