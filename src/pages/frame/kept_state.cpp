/*
 * Keeps page states in a map per thread, looked up by key. A live entry is returned as it is; a
 * missing or dead one is made under a long-lived owner and stored under the same key.
 */
#include "pages/frame/kept_state.h"

#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"

#include <map>
#include <optional>
#include <string>

namespace tolvex::pages {

namespace rx = framework::reactive;

namespace {

using KeptMap = std::map<std::string, std::any, std::less<>>;

const rx::ThreadSlot<KeptMap>& kept_map_slot() {
    static const rx::ThreadSlot<KeptMap> slot("kept page states are made on the engine thread");
    return slot;
}

}  // namespace

namespace detail {

std::any& kept_slot(std::string_view key, const std::function<std::any()>& make,
                    const std::function<bool(const std::any&)>& alive) {
    const auto& slot = kept_map_slot();
    if (!slot.is_set())
        slot.set(KeptMap{});
    KeptMap& kept = slot.get();
    auto found = kept.find(key);
    if (found != kept.end() && alive(found->second))
        return found->second;
    const std::optional<rx::Owner> root = framework::desktop::root_scope();
    // Without a root component (tests of a page alone) the runtime's root owner keeps the state.
    const rx::Owner owner = root && root->is_alive() ? *root : rx::root_owner();
    // Made before the map is changed, so a `make` that throws leaves no half-built entry behind.
    std::any value = rx::with_owner(owner, make);
    // Overwrites a dead entry as well as adding a new one. The returned reference stays valid when
    // other keys are added, since std::map does not move its elements.
    return kept.insert_or_assign(std::string(key), std::move(value)).first->second;
}

}  // namespace detail

}  // namespace tolvex::pages
