#include "library/local_source.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "library/library_store.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "persist/unread_records.h"

#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<LocalScanStore>& scan_store_slot() {
    // Never read empty: local_found_signal fills it on first use.
    static const reactive::ThreadSlot<LocalScanStore> instance("the local scan store is made on first use");
    return instance;
}

// The kept list the store could not read when it was made, read again: a scan of this run found the
// newer list, which is written now; without one the kept list comes back.
bool read_found_again() {
    auto* store = scan_store_slot().try_get();
    if (store == nullptr)
        return false;
    auto loaded = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return false;
    const LocalScanStore scan = *store;
    const bool has_run_list = !scan.found.with_untracked([](const std::vector<Track>& found) { return found.empty(); });
    if (!has_run_list && !loaded)
        return true;
    if (!has_run_list)
        scan.found.set(std::move(*loaded));
    scan.found.with_untracked(
        [](const std::vector<Track>& found) { persist::persist_save_tracks(persist::LOCAL_FOUND_KEY, found); });
    return true;
}

}  // namespace

LocalScanStore new_local_scan_store(std::vector<Track> found) {
    return LocalScanStore{reactive::create_signal(std::move(found)), reactive::create_signal(false),
                          reactive::create_cell(false)};
}

LocalScanStore local_found_signal() {
    if (auto* store = scan_store_slot().try_get())
        return *store;
    auto found = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    // Under the root owner, so the store outlives whichever page asked first.
    const bool is_unavailable = !found && found.error().kind == persist::LoadFaultKind::Unavailable;
    auto store = reactive::with_owner(reactive::root_owner(), [&found, is_unavailable] {
        if (is_unavailable)
            persist::await_record({std::string(persist::LOCAL_FOUND_KEY)}, read_found_again);
        return new_local_scan_store(found ? std::move(*found) : std::vector<Track>{});
    });
    scan_store_slot().set(store);
    return store;
}

}  // namespace tolvex::library
