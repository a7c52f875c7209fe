/*
 * Shuffles a copy of the queue, finds the current track in it again by id, then writes queue and
 * index together, so no reader sees the new order with the old index.
 */
#include "pages/queue/queue_shuffle.h"

#include "framework/reactive/batch.h"
#include "player/store/player_store.h"
#include "player/store/queue_edit.h"

#include <optional>
#include <random>
#include <string>
#include <utility>

namespace tolvex::pages {

std::vector<Track> shuffled(std::vector<Track> tracks, const RandomSource& random) {
    // With 3 tracks i is 3, then 2; a first draw of 7 gives r = 1 and swaps positions 2 and 1.
    for (std::size_t i = tracks.size(); i >= 2; --i) {
        const std::size_t r = random() % i;
        std::swap(tracks[i - 1], tracks[r]);
    }
    return tracks;
}

void shuffle_queue(const RandomSource& random) {
    const player::Player& p = player::use_player();
    std::vector<Track> queue = p.queue.get_untracked();
    std::optional<std::string> current_id;
    // The id is copied before the queue is moved away; an index past the end counts as no current
    // track.
    if (const auto index = p.current.get_untracked(); index && *index < queue.size())
        current_id = queue[*index].id;
    std::random_device device;
    const RandomSource source =
        random ? random : RandomSource([&device] { return static_cast<std::uint32_t>(device()); });
    std::vector<Track> next = shuffled(std::move(queue), source);
    const std::optional<std::uint64_t> index = player::find_current_again(next, current_id);
    framework::reactive::batch([&] {
        p.queue.set(std::move(next));
        p.current.set(index);
    });
}

}  // namespace tolvex::pages
