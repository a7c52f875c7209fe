/*
 * Writes a new order of track ids to the list that `kind` names. Library and playlist orders go
 * straight to the library writers. A queue order goes through apply_queue_order, which matches the
 * ids to queue positions and then replaces the queue together with its current index. It must name
 * each entry of the queue exactly once, or the queue stays as it is.
 */
#include "order/apply_track_order.h"

#include "framework/reactive/batch.h"
#include "library/library_writers.h"
#include "library/playlist_writers.h"
#include "order/queue_snapshot.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"

#include <optional>
#include <unordered_map>

namespace tolvex::order {

namespace {

void apply_queue_order(std::span<const std::string> order) {
    const player::Player& p = player::use_player();
    const std::vector<Track> queue = p.queue.get_untracked();
    // The ids to match come from the marked snapshot, but the tracks are later copied from
    // `queue`, so nothing mark_repeats changes reaches the stored queue.
    const std::vector<Track> snapshot = mark_repeats(queue);
    std::vector<std::string> ids;
    ids.reserve(snapshot.size());
    for (const Track& track : snapshot)
        ids.push_back(track.id);
    const auto positions = queue_positions(ids, order);
    if (!positions)
        return;

    std::vector<Track> reordered;
    reordered.reserve(positions->size());
    for (std::size_t position : *positions)
        reordered.push_back(queue[position]);
    // The current index follows its entry: with positions {2, 0, 1} and current 0, the entry now
    // stands at index 1. It stays empty when nothing was current.
    std::optional<std::uint64_t> current;
    if (const auto c = p.current.get_untracked()) {
        for (std::size_t k = 0; k < positions->size(); ++k) {
            if ((*positions)[k] == *c) {
                current = k;
                break;
            }
        }
    }
    // One batch: nobody sees the new queue with the old current index.
    player::replace_queue(std::move(reordered), current);
}

}  // namespace

// Ids {a, b, c} with order {c, a, b} give {2, 0, 1}: for each new place, the old index to take
// from. Equal sizes, known ids and no index used twice together make the result a permutation.
std::optional<std::vector<std::size_t>> queue_positions(const std::vector<std::string>& snapshot_ids,
                                                        std::span<const std::string> order) {
    if (order.size() != snapshot_ids.size())
        return std::nullopt;
    // The keys are views into snapshot_ids, which outlives the map.
    std::unordered_map<std::string_view, std::size_t> first;
    first.reserve(snapshot_ids.size());
    // try_emplace keeps the first index of a repeated id. A snapshot with equal ids therefore
    // never gives a result, as some index cannot be reached.
    for (std::size_t i = 0; i < snapshot_ids.size(); ++i)
        first.try_emplace(snapshot_ids[i], i);
    std::vector<bool> taken(snapshot_ids.size(), false);
    std::vector<std::size_t> positions;
    positions.reserve(order.size());
    for (const auto& id : order) {
        const auto found = first.find(id);
        if (found == first.end())
            return std::nullopt;
        // An id named twice would put one entry in the queue twice and drop another one.
        if (taken[found->second])
            return std::nullopt;
        taken[found->second] = true;
        positions.push_back(found->second);
    }
    return positions;
}

void apply_track_order(const TrackListKind& kind, std::span<const std::string> order) {
    // Untracked, so a caller inside an effect or memo does not come to depend on what is read
    // here.
    framework::reactive::untrack([&] {
        switch (kind.tag) {
            case TrackListKind::Tag::Library:
                library::reorder_library(order);
                break;
            case TrackListKind::Tag::Playlist:
                library::reorder_playlist(kind.id, order);
                break;
            case TrackListKind::Tag::Queue:
                apply_queue_order(order);
                break;
            // An order for one of these kinds is ignored.
            case TrackListKind::Tag::Search:
            case TrackListKind::Tag::Remote:
            case TrackListKind::Tag::History:
                break;
        }
    });
}

}  // namespace tolvex::order
