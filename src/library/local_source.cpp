#include "library/local_source.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "library/library_store.h"
#include "persist/persist.h"
#include "persist/track_json.h"

#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<LocalScanStore>& scan_store_slot() {
    // Never read empty: local_found_signal fills it on first use.
    static const reactive::ThreadSlot<LocalScanStore> instance("the local scan store is made on first use");
    return instance;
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
    auto store = reactive::with_owner(reactive::root_owner(), [&found] {
        return new_local_scan_store(found ? std::move(*found) : std::vector<Track>{});
    });
    scan_store_slot().set(store);
    return store;
}

}  // namespace tolvex::library
