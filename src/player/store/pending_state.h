#pragma once
// The player's per-thread values that are not reactive: the pending seek (a position to apply once the
// current item plays), the pending play (the item and origin to record in the history when it first
// plays) and whether the current item's duration is settled. They exist from their first use on the engine thread,
// before the store (the root sets the pending seek from the kept position first), until the thread's runtime ends.
// Engine thread only.

#include "persist/track.h"

#include <cstdint>
#include <optional>

namespace tolvex::player {

struct PendingPlay {
    std::optional<Track> track;
    std::optional<PlayedFrom> origin;

    bool operator==(const PendingPlay&) const = default;
};

[[nodiscard]] std::optional<std::uint64_t> pending_seek();
void set_pending_seek(std::optional<std::uint64_t> position_ms);
// Returns the pending seek and leaves none.
[[nodiscard]] std::optional<std::uint64_t> take_pending_seek();

// A local file's duration, from its header or its tags, is a guess until the native engine has decoded
// to its end or counted the file; seeks are clamped to a settled duration only. Durations that a web
// source or the video element report are settled as they come. True until an item says otherwise.
[[nodiscard]] bool duration_settled();
void set_duration_settled(bool settled);
// For a newly current item: settled unless it is a local file.
void reset_duration_settled(const std::optional<Track>& current);

[[nodiscard]] const std::optional<PendingPlay>& pending_play();
void set_pending_play(std::optional<PendingPlay> play);
[[nodiscard]] std::optional<PendingPlay> take_pending_play();

}  // namespace tolvex::player
