#include "local_scan/local_scan.h"

#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "library/audio_walk.h"
#include "library/covers.h"
#include "library/import.h"
#include "library/local_source.h"
#include "library/unreadable_files.h"
#include "local_scan/scan_roots.h"
#include "persist/track_json.h"

#include <string>
#include <utility>
#include <vector>

namespace tolvex::local_scan {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// Progress reaches the engine thread at most once per this many files read, so a large collection does
// not flood the event loop; the last file is always reported.
constexpr std::size_t PROGRESS_STEP = 32;

const reactive::ThreadSlot<reactive::Signal<ScanProgress>>& progress_slot() {
    // Never read empty: scan_progress fills it on first use.
    static const reactive::ThreadSlot<reactive::Signal<ScanProgress>> slot("the scan progress is made on first use");
    return slot;
}

// Runs on the blocking thread: hands a progress value to the engine thread.
void post_progress(reactive::Signal<ScanProgress> progress, ScanProgress value) {
    tasks::post_to_engine([progress, value] {
        if (progress.is_alive())
            progress.set(value);
    });
}

struct ScanInput {
    std::vector<std::string> roots;
    std::optional<std::filesystem::path> covers;
    std::uint64_t added_ms = 0;
    reactive::Signal<ScanProgress> progress;
};

library::ReadFiles scan_blocking(const ScanInput& input) {
    auto walk = library::walk_audio_paths(input.roots);
    if (walk.reached_cap)
        framework::log::warn(library::LIBRARY_LOG_TARGET,
                             "scan: stopped at " + std::to_string(library::MAX_WALK_FILES) + " files");
    const auto total = static_cast<std::uint64_t>(walk.paths.size());
    post_progress(input.progress, {ScanProgress::Phase::Reading, total, 0});
    const auto report = [&input, total](std::size_t read, std::size_t count) {
        if (read % PROGRESS_STEP == 0 || read == count)
            post_progress(input.progress, {ScanProgress::Phase::Reading, total, static_cast<std::uint64_t>(read)});
    };
    return library::read_local_files(walk.paths, input.added_ms, input.covers, "scan", report);
}

}  // namespace

reactive::Signal<ScanProgress> scan_progress() {
    if (auto* progress = progress_slot().try_get())
        return *progress;
    auto progress =
        reactive::with_owner(reactive::root_owner(), [] { return reactive::create_signal(ScanProgress{}); });
    progress_slot().set(progress);
    return progress;
}

void start_local_scan() {
    auto store = library::local_found_signal();
    if (store.scanning.get_untracked())
        return;
    store.scanning.set(true);
    tasks::spawn_local(scan_local_folders(), reactive::root_owner());
}

tasks::Task<> scan_local_folders() {
    auto store = library::local_found_signal();
    auto progress = scan_progress();
    progress.set({ScanProgress::Phase::Walking, 0, 0});
    ScanInput input{scan_roots(), library::app_data_path("Covers"),
                    static_cast<std::uint64_t>(tasks::clock().wall_ms()), progress};
    auto job = tasks::spawn_blocking([input = std::move(input)] { return scan_blocking(input); });
    auto found = co_await job;
    if (found) {
        framework::log::debug(library::LIBRARY_LOG_TARGET,
                              "scan: done, " + std::to_string(found->tracks.size()) + " found");
        store.found.set(found->tracks);
        persist::persist_save_tracks(persist::LOCAL_FOUND_KEY, found->tracks);
        // As an import does: the user hears which files were left out, not only that some were.
        if (found->unreadable > 0)
            kit::push_toast(kit::ToastKind::Info,
                            library::unreadable_files_text(found->unreadable, found->unreadable_names));
    } else {
        framework::log::warn(library::LIBRARY_LOG_TARGET, "scan: " + found.error());
    }
    // Progress posted by the reading thread is queued ahead of the job's result, so this is the last word.
    progress.set(ScanProgress{});
    store.scanning.set(false);
}

}  // namespace tolvex::local_scan
