#pragma once
// The "local" source's own data: the store of files found by the scan of the music folders, and the
// search over the local tracks (the library's tracks of source "local", then the found files the library
// does not hold), matching every word of a query anywhere in the title, artist, album or file name,
// with Unicode lower case on both sides. The local plug-in's search answers with search_local_tracks.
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

// The local tracks that hold every word of the query (split at Unicode White_Space, lower-cased by the
// full mapping), as plain substrings of "title artist album file-name" lower-cased; a query without
// words keeps every candidate. Library tracks first, in library order, then found files whose id is not
// in the library, in found order. Inside a memo or effect it subscribes to the library and to `found`.
[[nodiscard]] std::vector<Track> search_local_tracks(std::string_view query);

}  // namespace tolvex::library
