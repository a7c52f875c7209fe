#include "persist/kept_start.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "persist/kept_json.h"
#include "persist/persist.h"
#include "persist/unread_records.h"

#include <string_view>
#include <utility>

namespace tolvex::persist {

namespace {
// Radio items are live streams: a kept position inside one means nothing at the next start.
constexpr std::string_view RADIO_SOURCE = "radio";

std::function<void(KeptStart)>& kept_start_taker() {
    static auto* instance = new std::function<void(KeptStart)>();
    return *instance;
}

template <class T>
bool is_unavailable_now(const std::expected<T, LoadError>& loaded) {
    return !loaded && loaded.error().kind == LoadFaultKind::Unavailable;
}

// The waiting pair's new read: both keys, or nothing changes.
bool read_kept_start_again() {
    if (!kept_start_taker())
        return false;
    auto queue = persist_load<KeptQueue>(QUEUE_KEY);
    auto position = persist_load<KeptPosition>(POSITION_KEY);
    if (is_unavailable_now(queue) || is_unavailable_now(position))
        return false;
    const auto take = kept_start_taker();  // the taker may end its owner, and with it the one held here
    take(kept_start_state(record_or_nothing(std::move(queue)), record_or_nothing(std::move(position))));
    return true;
}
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
    auto queue = persist_load<KeptQueue>(QUEUE_KEY);
    auto position = persist_load<KeptPosition>(POSITION_KEY);
    // The queue without its position would come back with no current item, and the position without its
    // queue would be written against the next one: the pair waits whole.
    if (is_unavailable_now(queue) || is_unavailable_now(position))
        await_record({std::string(QUEUE_KEY), std::string(POSITION_KEY)}, read_kept_start_again);
    return kept_start_state(record_or_nothing(std::move(queue)), record_or_nothing(std::move(position)));
}

bool kept_start_waits() {
    return is_awaited(QUEUE_KEY);
}

void when_kept_start_reads(std::function<void(KeptStart)> take) {
    kept_start_taker() = std::move(take);
    if (kept_start_taker() && framework::reactive::Runtime::is_installed())
        framework::reactive::on_cleanup([] { kept_start_taker() = nullptr; });
}

}  // namespace tolvex::persist
