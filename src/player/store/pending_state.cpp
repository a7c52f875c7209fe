/*
 * Keeps one set of plain values per thread, reached by each function through values(), which makes
 * the set on first use. Reading or setting one notifies nobody, and the take functions read and
 * clear in one step, so a value is handed out once.
 */
#include "player/store/pending_state.h"

#include "framework/reactive/thread_slot.h"
#include "library/local_files.h"

#include <string_view>
#include <utility>

namespace tolvex::player {

namespace {

using library::LOCAL_SOURCE;

struct PendingValues {
    std::optional<std::uint64_t> seek;
    std::optional<PendingPlay> play;
    bool duration_settled = true;
};

// Made on first use, so the slot's message is never shown.
const framework::reactive::ThreadSlot<PendingValues> PENDING("the player's pending values are made on first use");

PendingValues& values() {
    if (PendingValues* existing = PENDING.try_get())
        return *existing;
    PENDING.set(PendingValues{});
    return PENDING.get();
}

}  // namespace

std::optional<std::uint64_t> pending_seek() {
    return values().seek;
}

void set_pending_seek(std::optional<std::uint64_t> position_ms) {
    values().seek = position_ms;
}

std::optional<std::uint64_t> take_pending_seek() {
    return std::exchange(values().seek, std::nullopt);
}

bool duration_settled() {
    return values().duration_settled;
}

void set_duration_settled(bool settled) {
    values().duration_settled = settled;
}

void reset_duration_settled(const std::optional<Track>& current) {
    values().duration_settled = !current || current->source != LOCAL_SOURCE;
}

// The reference points into the thread's own values, so a later set or take changes what it shows;
// copy it to keep it.
const std::optional<PendingPlay>& pending_play() {
    return values().play;
}

void set_pending_play(std::optional<PendingPlay> play) {
    values().play = std::move(play);
}

std::optional<PendingPlay> take_pending_play() {
    // Exchanged, not just moved out: a moved-from optional still holds a value and would look
    // pending.
    return std::exchange(values().play, std::nullopt);
}

}  // namespace tolvex::player
