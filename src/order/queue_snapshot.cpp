/*
 * Copies the player's queue and renames the repeats in one pass; both readers go through that pass
 * and differ only in whether the read subscribes the caller.
 */
#include "order/queue_snapshot.h"

#include "order/track_list_kind.h"
#include "player/store/player_store.h"

#include <string>
#include <unordered_map>

namespace tolvex::order {

std::vector<Track> mark_repeats(std::vector<Track> tracks) {
    std::unordered_map<std::string, std::uint64_t> seen;
    seen.reserve(tracks.size());
    for (Track& track : tracks) {
        // Keyed by the id before any suffix is added, so a third A still finds count 2 under A.
        std::uint64_t& count = seen[track.id];
        if (count != 0)
            track.id += ROW_ID_SEPARATOR + std::to_string(count);
        ++count;
    }
    return tracks;
}

std::vector<Track> queue_tracks_snapshot() {
    return mark_repeats(player::use_player().queue.get());
}

std::vector<Track> queue_tracks_snapshot_untracked() {
    return mark_repeats(player::use_player().queue.get_untracked());
}

}  // namespace tolvex::order
