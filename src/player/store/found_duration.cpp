/*
 * Writes the length that playing has shown for the current local track over the stored one, in the
 * queue and in the library, unless the two are close enough to count as equal.
 */
#include "player/store/found_duration.h"

#include "audio/native/file_length.h"
#include "framework/reactive/batch.h"
#include "library/library_writers.h"
#include "library/local_files.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"

#include <optional>
#include <string>
#include <vector>

namespace tolvex::player {

void keep_found_duration(std::uint64_t duration_ms) {
    const std::optional<Track> current = current_track_untracked();
    if (!current || current->source != library::LOCAL_SOURCE || duration_ms == 0)
        return;
    if (current->duration_ms) {
        const std::uint64_t stored = *current->duration_ms;
        // Subtracts the smaller from the larger, as unsigned values would wrap below zero: 1000
        // stored and 1200 found differ by 200.
        const std::uint64_t difference = stored > duration_ms ? stored - duration_ms : duration_ms - stored;
        if (difference <= audio::LENGTH_TOLERANCE_MS)
            return;
    }
    framework::reactive::untrack([&] {
        const Player& p = use_player();
        std::vector<Track> queue = p.queue.get_untracked();
        for (Track& track : queue) {
            // Compared by id, not by position, as the same track can stand in the queue more than
            // once.
            if (track.id == current->id)
                track.duration_ms = duration_ms;
        }
        p.queue.set(std::move(queue));
        library::set_track_duration(current->id, duration_ms);
    });
}

}  // namespace tolvex::player
