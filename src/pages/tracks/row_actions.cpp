/*
 * Carries out the actions on a single track or row by changing the queue, library, playlist, radio
 * and history stores. The queue edits share one pattern: read without subscribing, change a copy,
 * and set it back inside a batch, so observers do not see the queue and the current index out of
 * step. Rows are named by id and queue entries by index, so a row id is first resolved to a
 * position, which holds only until the queue changes again.
 */
#include "pages/tracks/row_actions.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "history/history_store.h"
#include "kit/toast/toast_host.h"
#include "library/library_writers.h"
#include "library/playlist_writers.h"
#include "order/queue_snapshot.h"
#include "order/track_list_kind.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "radio/radio_store.h"

#include <algorithm>
#include <optional>

namespace tolvex::tracks {

namespace reactive = framework::reactive;

void play_track_now(Track track) {
    reactive::untrack([&] {
        const player::Player& p = player::use_player();
        // Looks for the position first and acts after the read has ended, so the queue is not
        // changed while it is being walked.
        const auto found =
            p.queue.with_untracked([&track](const std::vector<Track>& queue) -> std::optional<std::size_t> {
                for (std::size_t i = 0; i < queue.size(); ++i)
                    if (queue[i].id == track.id)
                        return i;
                return std::nullopt;
            });
        if (found) {
            player::play_index(*found);
            return;
        }
        // `current` is an index: with entry 2 playing the track goes to 3, with none playing to 0.
        const auto current = p.current.get_untracked();
        insert_next_and_play(std::move(track), current ? *current + 1 : 0);
    });
}

void insert_next_and_play(Track track, std::uint64_t position) {
    reactive::untrack([&] {
        const player::Player& p = player::use_player();
        reactive::batch([&] {
            auto queue = p.queue.get_untracked();
            // Clamped so that the insertion point exists: position 7 in a queue of three appends
            // at 3, and an empty queue gives 0.
            const auto at = std::min<std::uint64_t>(position, queue.size());
            queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), std::move(track));
            // The new queue has to be set before play_index, because `at` counts in it; for an
            // appended track the old queue has no such entry.
            p.queue.set(std::move(queue));
            player::play_index(at);
        });
    });
}

void add_track_to_queue(Track track) {
    std::vector<Track> one;
    one.push_back(std::move(track));
    player::enqueue_tracks(std::move(one));
}

// The track is added before the callback runs, so a page opened by it finds the playlist already
// filled.
std::string new_playlist_with_track(const Track& track, const std::function<void(const std::string&)>& open_playlist) {
    const std::string id = library::create_playlist(track.title);
    library::add_to_playlist(id, {track});
    if (open_playlist)
        open_playlist(id);
    return id;
}

void save_track_to_library(Track track) {
    std::vector<Track> one;
    one.push_back(std::move(track));
    // A result of 0 means that nothing was added, so saving a track again shows no toast.
    if (library::add_to_library(std::move(one)) > 0)
        kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("tracks.saved"));
}

void remove_tracks_from_library(std::span<const std::string> ids) {
    library::remove_from_library(ids);
    radio::remove_saved_for_track_ids(ids);
}

// The id is compared with the snapshot's ids, which carry the row suffix, and not with those of
// the raw queue. The position found there is then used as a queue index, so the snapshot must list
// the queue's entries in the same order without gaps.
void remove_row_from_queue(std::string_view row_id) {
    reactive::untrack([&] {
        const auto snapshot = order::queue_tracks_snapshot_untracked();
        const auto found =
            std::find_if(snapshot.begin(), snapshot.end(), [row_id](const Track& track) { return track.id == row_id; });
        if (found == snapshot.end())
            return;
        const auto index = static_cast<std::uint64_t>(found - snapshot.begin());
        const auto current = player::use_player().current.get_untracked();
        // The entry that plays is never taken away from under the user this way.
        if (current && *current == index)
            return;
        remove_queue_entry(index, current);
    });
}

// `current` must come from the same state of the queue as `index`. An index past the end leaves
// both values untouched.
void remove_queue_entry(std::uint64_t index, std::optional<std::uint64_t> current) {
    reactive::untrack([&] {
        const player::Player& p = player::use_player();
        reactive::batch([&] {
            auto queue = p.queue.get_untracked();
            if (index >= queue.size())
                return;
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
            p.queue.set(std::move(queue));
            // Removing an earlier entry moves the playing one down a place: with 4 playing,
            // removing 1 makes it 3, while removing 6 leaves it at 4. remove_row_from_queue has
            // already ruled out the two being equal.
            if (current && index < *current)
                p.current.set(*current - 1);
        });
    });
}

void remove_history_plays(const std::set<std::string>& row_ids) {
    // A set, so rows that share a key forget their play once.
    std::set<std::string> keys;
    for (const std::string& id : row_ids) {
        const auto cut = id.rfind(order::ROW_ID_SEPARATOR);
        if (cut != std::string::npos)
            keys.insert(id.substr(cut + 1));
    }
    const std::vector<std::string> list(keys.begin(), keys.end());
    history::forget_plays(list);
}

}  // namespace tolvex::tracks
