#pragma once
// The clean-up of stored background images: every file of the "Backdrops" collection that neither the
// custom palette nor a saved theme names is removed, one after the other, and dropped from the store.
// Names an import has written but not yet stored in the settings are held and never removed. The start-up
// run is skipped when the stored settings were unreadable, so their images survive until they are fixed.
// Engine thread; file work on the blocking pool.

#include "framework/tasks/task.h"
#include "settings/settings.h"

#include <set>
#include <string>

namespace tolvex::backdrops {

// The image names the custom palette and the saved themes refer to.
[[nodiscard]] std::set<std::string, std::less<>> referenced_backdrop_names(const settings::Settings& settings);

// One run (awaited by the import); none while the stored settings wait for a read.
[[nodiscard]] framework::tasks::Task<> backdrops_sync_task();
// Starts one run under the root's scope; the caller does not wait.
void spawn_backdrops_sync();
// The root's start-up run: spawn_backdrops_sync, unless the stored settings were unreadable.
void start_backdrops_sync_at_start();

// An import's hold on a name between writing its file and storing the palette that names it.
void hold_backdrop_name(const std::string& name);
void release_backdrop_name(const std::string& name);

}  // namespace tolvex::backdrops
