#include "persist/kept_effects.h"

#include "persist/kept_json.h"
#include "persist/persist.h"

namespace tolvex::persist {

namespace reactive = framework::reactive;

namespace {

// One write of the queue; `tracked` subscribes the running effect to both signals.
void save_queue(reactive::Signal<std::vector<Track>> queue, reactive::Signal<std::optional<PlayedFrom>> origin,
                bool tracked) {
    auto from = tracked ? origin.get() : origin.get_untracked();
    const auto empty = [](const std::vector<Track>& tracks) { return tracks.empty(); };
    const bool is_empty = tracked ? queue.with(empty) : queue.with_untracked(empty);
    if (is_empty) {
        // The position belongs to the queue: neither means anything without the other.
        persist_remove(QUEUE_KEY);
        persist_remove(POSITION_KEY);
        return;
    }
    persist_save(QUEUE_KEY, KeptQueue{queue.get_untracked(), std::nullopt, std::move(from), false});
}

}  // namespace

reactive::Effect save_kept_queue(reactive::Signal<std::vector<Track>> queue,
                                 reactive::Signal<std::optional<PlayedFrom>> origin) {
    return reactive::create_effect([queue, origin] {
        // Both are read (and so subscribed to) on every run, the empty case included; the current index is
        // not: the position's record keeps it.
        save_queue(queue, origin, true);
    });
}

void save_kept_queue_now(reactive::Signal<std::vector<Track>> queue,
                         reactive::Signal<std::optional<PlayedFrom>> origin) {
    save_queue(queue, origin, false);
}

namespace {

void save_position(std::optional<std::uint64_t> index, std::uint64_t position_ms) {
    // The record names the current item: without one, a record left behind would bring back one that
    // is gone.
    if (!index) {
        persist_remove(POSITION_KEY);
        return;
    }
    persist_save(POSITION_KEY, KeptPosition{index, position_ms});
}

}  // namespace

reactive::Effect save_kept_position(reactive::Memo<PositionCheckpoint> checkpoint,
                                    reactive::Signal<std::uint64_t> position) {
    return reactive::create_effect([checkpoint, position] {
        // The exact position of this moment, not the start of its slice.
        save_position(checkpoint.with([](const PositionCheckpoint& point) { return point.index; }),
                      position.get_untracked());
    });
}

void save_kept_position_now(reactive::Signal<std::optional<std::uint64_t>> index,
                            reactive::Signal<std::uint64_t> position) {
    save_position(index.get_untracked(), position.get_untracked());
}

}  // namespace tolvex::persist
