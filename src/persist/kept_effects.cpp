#include "persist/kept_effects.h"

#include "persist/kept_json.h"
#include "persist/persist.h"

namespace tolvex::persist {

namespace reactive = framework::reactive;

reactive::Effect save_kept_queue(reactive::Signal<std::vector<Track>> queue,
                                 reactive::Signal<std::optional<std::uint64_t>> index,
                                 reactive::Signal<std::optional<PlayedFrom>> origin) {
    return reactive::create_effect([queue, index, origin] {
        // All three are read (and so subscribed to) on every run, the empty case included.
        auto current = index.get();
        auto from = origin.get();
        bool is_empty = queue.with([](const std::vector<Track>& tracks) { return tracks.empty(); });
        if (is_empty) {
            // The position belongs to the queue: neither means anything without the other.
            persist_remove(QUEUE_KEY);
            persist_remove(POSITION_KEY);
            return;
        }
        KeptQueue kept{queue.get_untracked(), current, std::move(from)};
        persist_save(QUEUE_KEY, kept);
    });
}

namespace {

void save_position(std::optional<std::uint64_t> index, std::uint64_t position_ms) {
    if (!index)
        return;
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
