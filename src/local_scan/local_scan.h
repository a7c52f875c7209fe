#pragma once
// The scan of the user's music folders: walks the scan roots (links followed, cycles ended, names that
// are not UTF-8 skipped), reads every music and video file found, by extension, on the blocking executor,
// and replaces the local scan store's found tracks with the result in path order. The list is stored
// under "tolvex.local.found" once, when the scan ends; files it could not read are named in a toast.
// One scan runs at a time; its progress is a reactive value that a page can show.
// Engine thread only; the scan is a local task of the root owner, so closing a page does not stop it.

#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"

#include <cstdint>

namespace tolvex::local_scan {

struct ScanProgress {
    enum class Phase : std::uint8_t { Idle, Walking, Reading };
    Phase phase = Phase::Idle;
    std::uint64_t files_found = 0;  // music and video files the walk kept
    std::uint64_t files_read = 0;   // of those, read so far

    bool operator==(const ScanProgress&) const = default;
};

// The progress of the running scan (idle when none runs); made on first use under the root owner.
[[nodiscard]] framework::reactive::Signal<ScanProgress> scan_progress();

// Starts a scan unless one is running (the store's `scanning` flag): sets `scanning`, then runs
// scan_local_folders as a local task of the root owner.
void start_local_scan();

// The scan itself; ends by setting `found` (when the walk and reading succeeded), saving it, and
// clearing `scanning` and the progress. A failed blocking job is logged and leaves `found` as it was.
[[nodiscard]] framework::tasks::Task<> scan_local_folders();

}  // namespace tolvex::local_scan
