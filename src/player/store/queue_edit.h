#pragma once
// Editing the play queue as a whole list: remove positions, keep only some, drop repeated tracks, empty
// it, and append imported files. Each edit builds the new list, finds the current track again by its id
// (the first item with that id wins, so in [A, B, A] with the second A current, removing it makes the
// first A current) and hands both to replace_queue: what plays goes on when it stays, and stops when it
// goes. The classic playlist editor's selection is an ordered set of queue positions in its own signal;
// the edits read it untracked and set it.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "persist/track.h"

#include <cstdint>
#include <expected>
#include <functional>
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

// The import behind "Add files" and "Add folder": asks the user for files and folders, reads them into
// tracks and adds them to the library, ending with every track read or an error text. The library
// module registers it; without it adding does nothing but log.
using AudioImport = std::function<framework::tasks::Task<std::expected<std::vector<Track>, std::string>>()>;
void set_audio_import(AudioImport import);

// Starts a local task that runs the import and appends what it read (starting playback when the queue
// was empty); a failure is shown as an error toast. Pressing again while one runs starts a second.
void add_files_to_queue();

}  // namespace tolvex::player
