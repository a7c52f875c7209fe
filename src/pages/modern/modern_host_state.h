#pragma once
// The live state of the modern skin player: the skin's engine, the skin's id, the per-object view signals
// of the objects on screen, the render caches (images, hit regions and the skin's registered font
// families), the list of windows to show and the bytes they may take, the owner the host ran under, its
// generation, the writer of the scripts' stored values and, while the kept ones wait for a read, the
// scripts' changes to them. One state per engine thread, in MODERN_HOST behind a borrow check: every user
// takes it only when it is free and does nothing otherwise (the work is dropped, not queued; the next
// update catches up).
// Engine thread only.

#include "framework/reactive/borrow_cell.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/text/font_registry.h"
#include "pages/modern/script_store.h"
#include "pages/modern/skin_window_list.h"
#include "wal/archive/skin_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/views/object_view.h"
#include "wal/views/render_cache.h"

#include <QRegion>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tolvex::pages::modern {

inline constexpr const char* MODERN_LOG_TARGET = "kyv_app_tolvex::pages::modern";

// The outline of one skin window: what its layout painted when last looked at, whether it changed since,
// and when and at what cost it was last worked out (engine milliseconds).
struct WindowShapeState {
    framework::reactive::Signal<QRegion> shape;
    bool changed = true;
    double worked_out_ms = -1e18;
    double cost_ms = 0.0;
};

struct ModernHostState {
    wal::engine::SkinEngine engine;
    std::string skin_id;
    // Object index to the signal holding its view, made by the first element of the object; the update step
    // writes a new view there when the object's look changed.
    std::unordered_map<std::uint32_t, framework::reactive::Signal<wal::views::ObjectView>> view_signals;
    // Pictures and hit regions by key, and a skin font's id to the family it was registered under.
    wal::views::RenderCaches caches;
    // The claims on the registered fonts, given back with the state.
    std::vector<framework::ui::FontLease> font_leases;
    framework::reactive::Signal<std::vector<SkinWindow>> windows;
    // A shown layout to its window's outline (skin_window_shape.h).
    std::unordered_map<std::uint32_t, WindowShapeState> shapes;
    framework::reactive::Owner owner;
    // Which mount made this state: a host's cleanup releases the state only while it is still its own.
    std::uint64_t generation = 0;
    std::shared_ptr<ScriptStoreWriter> store_writer;
    // The bytes the skin's windows may take together (window_bytes_room), and whether the log said once
    // that a window was not made for want of them.
    std::uint64_t window_bytes_room = wal::archive::MAX_SKIN_IMAGES_BYTES;
    bool told_window_not_made = false;
    // While the skin's kept values wait for a read: the scripts' changes of the run, laid over them then.
    std::shared_ptr<UnreadScriptStore> unread_store;
};

using HostCell = framework::reactive::BorrowCell<std::optional<ModernHostState>>;

// The engine thread's cell, made on first use.
[[nodiscard]] HostCell& modern_host();

// A new generation number for a mount.
[[nodiscard]] std::uint64_t next_host_generation();

// Runs f(state) under the exclusive borrow when the cell is free and holds a state; false otherwise.
template <class F>
bool with_host_state(F&& f) {
    auto borrowed = modern_host().try_borrow_mut();
    if (!borrowed || !**borrowed)
        return false;
    f(***borrowed);
    return true;
}

// Releases a state: the pending stored values are written first, then the engine goes (no script event),
// then the skin's fonts are given back.
void release_host_state(ModernHostState& state);

// Puts `state` in the cell, releasing the one it held first. The cell must be free (a mount's own call).
void install_host_state(ModernHostState state);

// The host's cleanup: when the cell is free and holds the state of `generation`, takes it out and releases
// it; a newer host's state, or a borrowed cell, is left alone.
void release_host_generation(std::uint64_t generation);

}  // namespace tolvex::pages::modern
