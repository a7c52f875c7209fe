#pragma once
// The "local" source's own data: the store of files found by the scan of the music folders. The search
// over the local tracks and these files is in local_search.h.
// Engine thread only: the store is kept per engine thread and lives as long as the root owner.

#include "framework/reactive/cell.h"
#include "framework/reactive/signal.h"
#include "persist/track.h"

#include <string_view>
#include <vector>

namespace tolvex::library {

struct LocalScanStore {
    framework::reactive::Signal<std::vector<Track>> found;  // ordered by locator, as the scan stores it
    framework::reactive::Signal<bool> scanning;             // true while a folder scan runs
    framework::reactive::Cell<bool> started;                // the first automatic scan of the run was started
};

// Makes the store's three values under the current owner: `found` holding the list, the flags false.
[[nodiscard]] LocalScanStore new_local_scan_store(std::vector<Track> found);

// The store of this engine thread, made on first use under the root owner from "tolvex.local.found"
// (absent or unreadable gives an empty list; the persistence layer logs the unreadable case).
[[nodiscard]] LocalScanStore local_found_signal();

}  // namespace tolvex::library
