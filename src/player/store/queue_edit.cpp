/*
 * Edits the queue by working out a whole new list from a copy and then swapping it in. The list
 * functions are pure: they take tracks or positions and return new values. The actions that drop
 * items empty the selection, then pass the new list to replace_keeping_current, which finds the
 * current track in it and calls replace_queue. Emptying the whole queue goes through clear_queue
 * instead, and imported files arrive from a separate task through enqueue_tracks.
 */
#include "player/store/queue_edit.h"

#include "framework/reactive/owner.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "library/import.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"

#include <unordered_set>
#include <utility>

namespace tolvex::player {

namespace {

// The id of the current track, when there is a current track.
std::optional<std::string> current_id() {
    const Player& p = use_player();
    const auto index = p.current.get_untracked();
    return p.queue.with_untracked([&](const std::vector<Track>& queue) -> std::optional<std::string> {
        if (!index || *index >= queue.size())
            return std::nullopt;
        return queue[*index].id;
    });
}

void replace_keeping_current(std::vector<Track> tracks) {
    // The id must be read while the store still holds the old queue and index, because the old
    // index means nothing in the new list.
    const auto id = current_id();
    const auto index = find_current_again(tracks, id);
    replace_queue(std::move(tracks), index);
}

std::vector<Track> queue_copy() {
    return use_player().queue.get_untracked();
}

framework::tasks::Task<void> import_and_enqueue() {
    auto outcome = co_await library::import_audio_files();
    if (!outcome) {
        kit::toast_error(std::move(outcome.error()));
        co_return;
    }
    // An import that succeeds without any tracks ends quietly, with no toast and no change to the
    // queue.
    if (!outcome->tracks.empty())
        enqueue_tracks(std::move(outcome->tracks));
}

}  // namespace

std::optional<std::uint64_t> find_current_again(const std::vector<Track>& tracks,
                                                const std::optional<std::string>& id) {
    if (!id)
        return std::nullopt;
    for (std::uint64_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == *id)
            return i;
    }
    return std::nullopt;
}

std::vector<Track> without_positions(const std::vector<Track>& tracks, const QueueSelection& positions) {
    std::vector<Track> kept;
    kept.reserve(tracks.size());
    for (std::uint64_t i = 0; i < tracks.size(); ++i) {
        if (!positions.contains(i))
            kept.push_back(tracks[i]);
    }
    return kept;
}

std::vector<Track> only_positions(const std::vector<Track>& tracks, const QueueSelection& positions) {
    std::vector<Track> kept;
    // The set iterates in ascending order, which gives queue order. A position past the end is
    // skipped: {1, 5} on three tracks keeps just the second one.
    for (std::uint64_t position : positions) {
        if (position < tracks.size())
            kept.push_back(tracks[position]);
    }
    return kept;
}

std::vector<Track> without_repeats(const std::vector<Track>& tracks) {
    std::vector<Track> kept;
    std::unordered_set<std::string> seen;
    for (const Track& track : tracks) {
        // insert reports true only for an id not seen before, so the ids A, B, A keep the first A
        // and B.
        if (seen.insert(track.id).second)
            kept.push_back(track);
    }
    return kept;
}

// Counting up to `count` also drops stale positions: {0, 2, 9} with a count of 4 gives {1, 3}.
QueueSelection inverted(const QueueSelection& selection, std::uint64_t count) {
    QueueSelection result;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (!selection.contains(i))
            result.insert(i);
    }
    return result;
}

void remove_from_queue(const QueueSelection& positions) {
    replace_keeping_current(without_positions(queue_copy(), positions));
}

void select_none(framework::reactive::Signal<QueueSelection> selection) {
    selection.set({});
}

void select_invert(framework::reactive::Signal<QueueSelection> selection) {
    const QueueSelection chosen = selection.get_untracked();
    const std::uint64_t count = use_player().queue.with_untracked([](const auto& queue) { return queue.size(); });
    selection.set(inverted(chosen, count));
}

void remove_selected(framework::reactive::Signal<QueueSelection> selection) {
    // The selection is copied before it is cleared, since the removal still needs it. It cannot
    // stay set, because its positions would name other tracks once the queue has shrunk.
    const QueueSelection chosen = selection.get_untracked();
    selection.set({});
    remove_from_queue(chosen);
}

void crop_to_selection(framework::reactive::Signal<QueueSelection> selection) {
    const QueueSelection chosen = selection.get_untracked();
    selection.set({});
    replace_keeping_current(only_positions(queue_copy(), chosen));
}

void remove_duplicates(framework::reactive::Signal<QueueSelection> selection) {
    selection.set({});
    replace_keeping_current(without_repeats(queue_copy()));
}

void remove_all_and_clear(framework::reactive::Signal<QueueSelection> selection) {
    selection.set({});
    clear_queue();
}

void add_files_to_queue() {
    static_cast<void>(use_player());  // the store must exist, as for every action
    // Under the root: the menu that was pressed closes at once, and its owner with it.
    framework::tasks::spawn_local(import_and_enqueue(), framework::reactive::root_owner());
}

}  // namespace tolvex::player
