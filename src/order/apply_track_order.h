#pragma once
// apply_track_order: writes a new order of a list's row ids back to the list's owner, and the owner is
// what the list then shows:
//  - the library: the named tracks take the new order among the positions they hold (the others keep
//    theirs); the library is saved;
//  - a local playlist: the same on its `track_ids` (its kept `tracks` keep their order); the playlists
//    are saved, also when no playlist has the id;
//  - the queue: the order must name every entry of the queue as the queue list shows it (repeats
//    marked), each once; otherwise nothing changes. The queue and its current index change in one batch
//    and the current entry stays current at its new place; the player keeps the queue by itself;
//  - search results, web playlists and the history: nothing (they cannot be reordered).
// Nothing is reported to the user.
// Engine thread only; stops with the store's fixed message when the root did not make it.

#include "order/track_list_kind.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvex::order {

void apply_track_order(const TrackListKind& kind, std::span<const std::string> order);

// The queue's part: the new queue positions in the order given (into the marked snapshot), or none
// when the order is not exactly a rearrangement of the snapshot's ids.
[[nodiscard]] std::optional<std::vector<std::size_t>> queue_positions(const std::vector<std::string>& snapshot_ids,
                                                                      std::span<const std::string> order);

}  // namespace tolvex::order
