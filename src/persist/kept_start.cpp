#include "persist/kept_start.h"

#include "persist/kept_json.h"
#include "persist/persist.h"

#include <string_view>
#include <utility>

namespace tolvex::persist {

namespace {
// Radio items are live streams: a kept position inside one means nothing at the next start.
constexpr std::string_view RADIO_SOURCE = "radio";
}  // namespace

KeptStart kept_start_state(std::optional<KeptQueue> queue, std::optional<KeptPosition> position) {
    KeptStart start;
    // Step 1: an absent or unreadable queue is the empty queue with no index and no origin.
    if (!queue)
        return start;
    // An empty queue is the empty state whole: an origin means nothing without tracks.
    if (queue->tracks.empty())
        return start;
    start.queue = std::move(queue->tracks);
    start.origin = std::move(queue->origin);
    // Step 2: the kept index is the position's, or in a record of the earlier form the list's own; it
    // counts only inside the queue, and the tracks come back all the same.
    const std::optional<std::uint64_t> index =
        queue->index_in_list ? queue->index : (position ? position->index : std::nullopt);
    if (index && *index < start.queue.size())
        start.current_index = index;
    if (!start.current_index)
        return start;
    const Track& current = start.queue[*start.current_index];
    start.duration_ms = current.duration_ms;
    // Steps 3 and 4: the position counts only when it belongs to the kept current item.
    if (position && position->index && *position->index == *start.current_index)
        start.position_ms = position->ms;
    // Step 5: never beyond the track's known length.
    if (current.duration_ms && start.position_ms > *current.duration_ms)
        start.position_ms = *current.duration_ms;
    // Step 6: a radio item always starts from the live edge.
    if (current.source == RADIO_SOURCE)
        start.position_ms = 0;
    // Step 7: the player applies the position when the current item next starts.
    if (start.position_ms > 0)
        start.pending_seek = start.position_ms;
    return start;
}

KeptStart load_kept_start() {
    auto queue = record_or_nothing(persist_load<KeptQueue>(QUEUE_KEY));
    auto position = record_or_nothing(persist_load<KeptPosition>(POSITION_KEY));
    return kept_start_state(std::move(queue), std::move(position));
}

}  // namespace tolvex::persist
