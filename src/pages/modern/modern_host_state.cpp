/*
 * Holds the thread's host state and takes it apart in a fixed order. A mount draws a generation
 * number and stores it in its state; the cleanup passes the same number back, so a late cleanup
 * does not match a newer state. Replacement and cleanup share one release routine.
 */
#include "pages/modern/modern_host_state.h"

#include "framework/core/fatal.h"

#include <utility>

namespace tolvex::pages::modern {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<std::unique_ptr<HostCell>> MODERN_HOST("the modern skin host's slot is made on first use");
std::uint64_t g_generation = 0;

}  // namespace

HostCell& modern_host() {
    if (!MODERN_HOST.is_set())
        MODERN_HOST.set(std::make_unique<HostCell>());
    return *MODERN_HOST.get();
}

std::uint64_t next_host_generation() {
    // The first number given is 1, which sets it apart from the 0 a state starts with.
    return ++g_generation;
}

void release_host_state(ModernHostState& state) {
    if (state.store_writer) {
        // A change no update step took yet is the last one, and the last change is always written.
        if (state.engine.store_dirty) {
            state.engine.store_dirty = false;
            state.store_writer->changed(script_store_text(state.engine.script_store));
        }
        // Comes after the last change is handed over, so the flush covers it too.
        state.store_writer->flush();
    }
    wal::engine::unload_skin_engine(state.engine);
    state.view_signals.clear();
    state.caches = {};
    // The list is emptied before the loop, so a second release of the same state gives no font
    // back twice.
    for (const auto& lease : std::exchange(state.font_leases, {}))
        framework::ui::release_font(lease);
}

void install_host_state(ModernHostState state) {
    auto borrowed = modern_host().borrow_mut();
    if (*borrowed)
        release_host_state(**borrowed);
    *borrowed = std::move(state);
}

void release_host_generation(std::uint64_t generation) {
    std::optional<ModernHostState> taken;
    {
        auto borrowed = modern_host().try_borrow_mut();
        if (!borrowed || !**borrowed || (**borrowed)->generation != generation)
            return;
        // The state is moved out under the borrow and released after it, so the cell is free and
        // empty while the engine unloads.
        taken = std::move(**borrowed);
        **borrowed = std::nullopt;
    }
    release_host_state(*taken);
}

}  // namespace tolvex::pages::modern
