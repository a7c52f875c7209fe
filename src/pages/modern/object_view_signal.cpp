/*
 * Hands out one cached signal per object number, so repeated requests share it. A hit returns
 * under a shared borrow; a miss builds the view from the engine, creates the signal and stores it.
 * The steps borrow the host state in separate scopes, so the signal is created while the state is
 * free. The comparisons tell whether a region or a view differs by value.
 */
#include "pages/modern/object_view_signal.h"

#include "framework/reactive/owner.h"
#include "pages/modern/modern_host_state.h"

#include <optional>
#include <utility>

namespace tolvex::pages::modern {

namespace reactive = framework::reactive;
using wal::views::ObjectView;

ViewSignal object_view_signal(std::uint32_t object) {
    {
        const auto shared = modern_host().borrow();
        if (*shared) {
            if (const auto found = (*shared)->view_signals.find(object); found != (*shared)->view_signals.end())
                return found->second;
        }
    }
    // Without a host state, the caller gets a signal over a default view, and it isn't cached.
    ObjectView view;
    std::optional<reactive::Owner> owner;
    {
        auto exclusive = modern_host().borrow_mut();
        if (*exclusive) {
            ModernHostState& state = **exclusive;
            view = wal::views::object_view(state.caches, state.engine, object);
            if (state.owner.is_alive())
                owner = state.owner;
        }
    }
    const auto make = [&view] { return reactive::create_signal(std::move(view), reactive::Compare::AlwaysChanged); };
    // Creating it under the host's owner ties the cached signal's life to the host, not to the
    // element that asked first.
    const ViewSignal signal = owner ? reactive::with_owner(*owner, make) : make();
    auto exclusive = modern_host().borrow_mut();
    if (*exclusive)
        (*exclusive)->view_signals.insert_or_assign(object, signal);
    return signal;
}

bool same_hit_region(const wal::raster::SharedRegion& a, const wal::raster::SharedRegion& b) {
    if (!a || !b)
        return !a && !b;
    // Comparing the pointers first spares walking the rectangles when both share one list.
    return a == b || *a == *b;
}

bool same_object_view(const ObjectView& a, const ObjectView& b) {
    return a.rect == b.rect && a.visible == b.visible && a.alpha == b.alpha && a.active_alpha == b.active_alpha &&
           a.inactive_alpha == b.inactive_alpha && a.key == b.key && a.children == b.children &&
           a.interactive == b.interactive && a.drags_window == b.drags_window && a.movable == b.movable &&
           a.ghost == b.ghost && same_hit_region(a.hit_region, b.hit_region);
}

}  // namespace tolvex::pages::modern
