#pragma once
// Editing the play queue as a whole list: remove positions, keep only some, drop repeated tracks, empty
// it, and append imported files. Each edit builds the new list, finds the current track again by its id
// (the first item with that id wins, so in [A, B, A] with the second A current, removing it makes the
// first A current) and hands both to replace_queue: what plays goes on when it stays, and stops when it
// goes. The classic playlist editor's selection is an ordered set of queue positions in its own signal;
// the edits read it untracked and set it.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolvex::player {

using QueueSelection = std::set<std::uint64_t>;

// The position of the first track with `id` in `tracks`; none without an id or when none has it.
[[nodiscard]] std::optional<std::uint64_t> find_current_again(const std::vector<Track>& tracks,
                                                              const std::optional<std::string>& id);

// The tracks at the positions outside `positions`, in order.
[[nodiscard]] std::vector<Track> without_positions(const std::vector<Track>& tracks, const QueueSelection& positions);
// The tracks at `positions`, in queue order.
[[nodiscard]] std::vector<Track> only_positions(const std::vector<Track>& tracks, const QueueSelection& positions);
// The first item of each id, in order.
[[nodiscard]] std::vector<Track> without_repeats(const std::vector<Track>& tracks);
// Every position below `count` that is not in `selection`.
[[nodiscard]] QueueSelection inverted(const QueueSelection& selection, std::uint64_t count);

void remove_from_queue(const QueueSelection& positions);
void select_none(framework::reactive::Signal<QueueSelection> selection);
void select_invert(framework::reactive::Signal<QueueSelection> selection);
void remove_selected(framework::reactive::Signal<QueueSelection> selection);
void crop_to_selection(framework::reactive::Signal<QueueSelection> selection);
void remove_duplicates(framework::reactive::Signal<QueueSelection> selection);
void remove_all_and_clear(framework::reactive::Signal<QueueSelection> selection);

// "Add files" and "Add folder": starts a local task that runs the library's import
// (library::import_audio_files: the user picks files and folders, they are read into tracks and added to
// the library) and appends every track it read (starting playback when the queue was empty); a failure
// is shown as an error toast. Pressing again while one runs starts a second.
void add_files_to_queue();

}  // namespace tolvex::player
