/*
 * Works in two phases. While the host state is borrowed, the engine's recorded changes are moved
 * into a local TakenWork; once the borrow has ended, signals are written, actions run and the
 * store text is handed on. The split matters because those effects can run code that borrows the
 * same state or calls this step again. The second phase keeps a fixed order: windows, object
 * views, actions, store text.
 */
#include "pages/modern/page_update.h"

#include "framework/archive/zip_reader.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "pages/modern/engine_actions.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_view_signal.h"
#include "pages/modern/skin_window_shape.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::pages::modern {

namespace reactive = framework::reactive;

namespace {

// True while a run carries out its effects. A nested call sees it and returns before it takes any
// work, so the engine's records stay in place.
bool g_carrying_out = false;

// Clears the flag on every way out of the scope, exceptions included. Copying is deleted because a
// copy's destructor would clear the flag too early.
struct CarryingOut {
    CarryingOut() { g_carrying_out = true; }
    ~CarryingOut() { g_carrying_out = false; }
    CarryingOut(const CarryingOut&) = delete;
    CarryingOut& operator=(const CarryingOut&) = delete;
};

// Holds what the second phase needs, so that phase does not borrow the host state itself. The
// optionals tell "no change" from a change to an empty list or text.
struct TakenWork {
    std::vector<std::pair<ViewSignal, wal::views::ObjectView>> changed;
    std::optional<std::vector<SkinWindow>> windows;
    reactive::Signal<std::vector<SkinWindow>> windows_signal;
    std::vector<wal::engine::EngineAction> actions;
    std::optional<std::string> store_text;
    std::shared_ptr<ScriptStoreWriter> store_writer;
};

}  // namespace

void modern_page_wiring() {
    if (g_carrying_out)
        return;
    TakenWork work;
    const bool ran = with_host_state([&work](ModernHostState& state) {
        wal::engine::SkinEngine& engine = state.engine;
        // The exchange empties the engine's list before the walk, so objects recorded from here on
        // belong to the next run.
        for (const std::uint32_t object : std::exchange(engine.changed, {})) {
            if (!wal::engine::live_slot(engine, object))
                continue;
            note_shape_change(state, object);
            // A shape change is noted for each live object, but a view is built only where a
            // signal already exists; a signal made later starts with the object's current view.
            if (const auto found = state.view_signals.find(object); found != state.view_signals.end())
                work.changed.emplace_back(found->second, wal::views::object_view(state.caches, engine, object));
        }
        if (engine.windows_changed) {
            engine.windows_changed = false;
            FittedWindows fitted = windows_within_room(engine, visible_skin_windows(engine), state.window_bytes_room);
            if (!fitted.left_out.empty() && !state.told_window_not_made) {
                state.told_window_not_made = true;
                framework::log::warn(MODERN_LOG_TARGET,
                                     "wal: window " + skin_window_id(fitted.left_out.front()) +
                                         " not made: the skin's windows and pictures would take more than " +
                                         framework::archive::byte_count_text(wal::archive::MAX_SKIN_IMAGES_BYTES));
            }
            work.windows = std::move(fitted.made);
            work.windows_signal = state.windows;
        }
        work.actions = std::exchange(engine.pending_actions, {});
        if (state.unread_store)
            state.unread_store->step(engine.script_store, engine.store_dirty);
        if (engine.store_dirty) {
            engine.store_dirty = false;
            work.store_text = script_store_text(engine.script_store);
            work.store_writer = state.store_writer;
        }
    });
    if (!ran)
        return;
    const CarryingOut carrying_out;
    reactive::untrack([&work] {
        // The windows first: a window past the room goes before its layout's new size reaches it.
        if (work.windows && work.windows_signal.is_alive() && work.windows_signal.get_untracked() != *work.windows)
            work.windows_signal.set(std::move(*work.windows));
        // One batch lets an element that reads several of these signals update once, after all the
        // views are written.
        reactive::batch([&work] {
            for (auto& [signal, view] : work.changed) {
                if (!signal.is_alive())
                    continue;
                if (!signal.with_untracked(
                        [&view](const wal::views::ObjectView& shown) { return same_object_view(shown, view); }))
                    signal.set(std::move(view));
            }
        });
        for (wal::engine::EngineAction& action : work.actions)
            run_engine_action(std::move(action));
        if (work.store_text && work.store_writer)
            work.store_writer->changed(std::move(*work.store_text));
    });
}

}  // namespace tolvex::pages::modern
