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

reactive::Effect save_kept_position(reactive::Memo<PositionCheckpoint> checkpoint,
                                    reactive::Signal<std::uint64_t> position) {
    return reactive::create_effect([checkpoint, position] {
        auto index = checkpoint.with([](const PositionCheckpoint& point) { return point.index; });
        if (!index)
            return;
        // The exact position of this moment, not the start of its slice.
        persist_save(POSITION_KEY, KeptPosition{index, position.get_untracked()});
    });
}

}  // namespace tolvex::persist
