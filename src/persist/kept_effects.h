#pragma once
// The effects that keep the play queue and the playback position across restarts. The queue is written
// whole whenever its tracks or its origin really change (an empty queue removes both keys); the current
// item is kept with the position, apart from the list, so a track change writes a few bytes, not the
// queue. The position is written at most once per 5-second slice of playback, when the current item
// changes, and when loading starts or ends, always with the exact position of that moment; without a
// current item it is removed, since it also names that item. While the pair waits for a read (kept_start.h)
// the persistence layer refuses every write and removal of both keys.
// Engine thread; the player's root wiring creates them under the root owner, right after the player store,
// from the store's own signals (they take the signals they read, so they need nothing else of the player).

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvex::persist {

// Playback is cut into slices of this many milliseconds for the position checkpoint.
inline constexpr std::uint64_t POSITION_SLICE_MS = 5000;

// When the kept position is due: the current index, the 5-second slice of the position and whether the
// player is loading. The memo notifies only when one of the three changed.
struct PositionCheckpoint {
    std::optional<std::uint64_t> index;
    std::uint64_t slice = 0;
    bool is_loading = false;

    bool operator==(const PositionCheckpoint&) const = default;
};

// Writes the kept queue each time it runs: once at creation and after every change of the two signals.
framework::reactive::Effect save_kept_queue(framework::reactive::Signal<std::vector<Track>> queue,
                                            framework::reactive::Signal<std::optional<PlayedFrom>> origin);

// Writes the kept queue of this moment at once, as the queue effect would (an empty queue removes both
// keys), without subscribing.
void save_kept_queue_now(framework::reactive::Signal<std::vector<Track>> queue,
                         framework::reactive::Signal<std::optional<PlayedFrom>> origin);

// Subscribes to the current index, the position and the status; `loading` is the status value that
// counts as loading (the player's own enumeration, compared by value).
template <class Status>
framework::reactive::Memo<PositionCheckpoint> position_checkpoint(
    framework::reactive::Signal<std::optional<std::uint64_t>> index,
    framework::reactive::Signal<std::uint64_t> position, framework::reactive::Signal<Status> status, Status loading) {
    return framework::reactive::create_memo([index, position, status, loading] {
        return PositionCheckpoint{index.get(), position.get() / POSITION_SLICE_MS, status.get() == loading};
    });
}

// Subscribes to the checkpoint only; reads the position without subscribing. With no current index it
// removes the kept position.
framework::reactive::Effect save_kept_position(framework::reactive::Memo<PositionCheckpoint> checkpoint,
                                               framework::reactive::Signal<std::uint64_t> position);

// Writes the kept position of this moment at once, as the position effect would: the quit keeps the last
// seconds that no checkpoint has written yet.
void save_kept_position_now(framework::reactive::Signal<std::optional<std::uint64_t>> index,
                            framework::reactive::Signal<std::uint64_t> position);

}  // namespace tolvex::persist
