/*
 * Works out a new order for a copy of the queue and writes it back together with the current
 * track's new index. sort_queue remembers the current track's id, lets sorted_tracks reorder the
 * copy, and looks the id up again in the result. Title and artist sorts build their lower-case
 * keys once per track, so comparisons don't convert text again.
 */
#include "player/store/queue_sort.h"

#include "framework/reactive/batch.h"
#include "player/store/player_store.h"
#include "player/store/queue_edit.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace tolvex::player {

std::string lower_case_key(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

namespace {

struct Keyed {
    std::string first;
    std::string second;
    Track track;
};

std::vector<Track> sort_by_keys(std::vector<Track> tracks, SortMode mode) {
    std::vector<Keyed> keyed;
    keyed.reserve(tracks.size());
    for (Track& t : tracks) {
        Keyed k;
        if (mode == SortMode::ByArtist) {
            k.first = lower_case_key(t.artist);
            k.second = lower_case_key(t.title);
        } else {
            k.first = lower_case_key(t.title);
        }
        // The track is moved only after its keys have been made, as they are read from its title
        // and artist.
        k.track = std::move(t);
        keyed.push_back(std::move(k));
    }
    // std::string compares as unsigned bytes through char_traits, and a prefix sorts first.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // When sorting by title, `second` is empty for every track, so equal titles compare as
        // equal and the stable sort leaves them in queue order.
        if (a.first != b.first)
            return a.first < b.first;
        return a.second < b.second;
    });
    std::vector<Track> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed)
        out.push_back(std::move(k.track));
    return out;
}

}  // namespace

std::vector<Track> sorted_tracks(std::vector<Track> tracks, SortMode mode, const RandomSource& random) {
    switch (mode) {
        case SortMode::ByTitle:
        case SortMode::ByArtist:
            return sort_by_keys(std::move(tracks), mode);
        case SortMode::Reverse:
            std::reverse(tracks.begin(), tracks.end());
            return tracks;
        case SortMode::Random:
            // With A, B, C and the numbers 4 and 1: 4 % 3 is 1, so C and B swap to A, C, B; then 1
            // % 2 is 1, so C stays. Queues of zero or one track skip the loop.
            for (std::size_t i = tracks.size(); i >= 2; --i) {
                const std::size_t r = random() % i;
                std::swap(tracks[i - 1], tracks[r]);
            }
            return tracks;
    }
    return tracks;
}

void sort_queue(SortMode mode, const RandomSource& random) {
    const Player& p = use_player();
    std::vector<Track> queue = p.queue.get_untracked();
    std::optional<std::string> current_id;
    if (const auto index = p.current.get_untracked(); index && *index < queue.size())
        current_id = queue[*index].id;
    // The default source holds a reference to this device, so the device must outlive it; both
    // last until the function returns.
    std::random_device device;
    const RandomSource source =
        random ? random : RandomSource([&device] { return static_cast<std::uint32_t>(device()); });
    std::vector<Track> next = sorted_tracks(std::move(queue), mode, source);
    const std::optional<std::uint64_t> index = find_current_again(next, current_id);
    // Without the batch, a reader could run between the two writes and pair the new queue with the
    // old index.
    framework::reactive::batch([&] {
        p.queue.set(std::move(next));
        p.current.set(index);
    });
}

}  // namespace tolvex::player
