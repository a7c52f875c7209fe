#pragma once
// SkinEngine: the whole live state of one modern skin: its object table, its loaded scripts, the
// interpreter's value stack and event bookkeeping, the player state last seen, the requests waiting for the
// page host, the script errors, the scripts' stored values and the objects whose look changed.
// One thread at a time (the page host's engine thread, or a preview worker); nothing in it is locked, and
// nothing in it is shared with another engine.
//
// Invariants (checked by check_engine_invariants at the public entries in debug builds):
//   1. Between calls from outside, `value_stack` is empty, `event_depth` is 0, `complete` is false and no
//      dispatch budget is open.
//   2. `live_objects` equals the number of slots that are not free, and never exceeds the limit.
//   3. Every id in `containers` is below the table's length; a slot named there that is not free is a
//      container.
//   4. A free slot has no body; a slot that is not free has one, and its payload matches its kind.
//   5. Script indices held by System slots, listeners and members are below the script list's length.
//
// States: new (empty) -> built (objects and scripts present) -> running (between calls from outside) ->
// unloaded. Transitions: new_skin_engine makes it (bound to the natives its scripts call); the skin's
// builders and load_maki_script fill it; run_maki_event, tick_skin_engine, dispatch_player_events,
// activate_object and run_standard_action run it; unload_skin_engine releases everything and the engine is
// not used afterwards.

#include "framework/tasks/clock.h"
#include "wal/engine/core/engine_action.h"
#include "wal/engine/core/engine_limits.h"
#include "wal/engine/core/maki_script.h"
#include "wal/engine/core/object_slot.h"
#include "wal/engine/core/player_snapshot.h"
#include "wal/engine/core/skin_access.h"
#include "wal/engine/core/value_ref.h"
#include "wal/engine/core/value_stack.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace tolvex::wal::maki {
struct NativeEntry;
}  // namespace tolvex::wal::maki

namespace tolvex::wal::engine {

struct SkinEngine;

// What a script's call of a native method reaches: the calling script, the native row (never an event) and
// its number, the live target and the arguments in call order; gives the result. The interpreter knows no
// script class: the maker of an engine binds them (natives/script_natives.h binds the script classes' own).
using NativeMethods = maki::MakiValue (*)(SkinEngine& engine, std::uint16_t script, const maki::NativeEntry& row,
                                          std::uint32_t native, std::uint32_t target,
                                          std::span<const maki::MakiValue> args);

// The dispatch budget: opened by the outermost call from outside and closed when it returns.
struct DispatchGuard {
    std::uint32_t depth = 0;
    // Instructions run, and the work of natives counted as instructions (engine_guard.h).
    std::uint64_t instructions = 0;
    // Bytes of work not yet making up a whole instruction.
    std::uint64_t work_carry = 0;
    framework::tasks::Instant deadline{};
    // Set when the budget ran out; every run then ends at its next instruction until the scope closes.
    bool exhausted = false;
    // The script whose handler runs now, if any: the one a breached limit disables.
    std::optional<std::uint16_t> running_script;
    // Runs whose batched budget holds instructions not yet booked; counted in debug builds only, where a
    // handler that starts while one is open stops the program (handler_run.cpp).
    std::uint32_t open_batches = 0;
};

struct SkinEngine {
    std::vector<ObjectSlot> objects;
    std::vector<MakiScript> scripts;
    ValueStack value_stack;
    std::vector<std::uint32_t> containers;
    PlayerSnapshot last_player = initial_player_snapshot();
    std::vector<EngineAction> pending_actions;
    std::vector<std::string> errors;
    std::uint32_t reported_caps = 0;  // bits of EngineCap: the caps already recorded as engine errors
    std::optional<std::uint32_t> mouse_layout;
    std::optional<std::uint32_t> limbo_group;
    std::shared_ptr<const SkinAccess> skin;
    std::map<std::string, std::string> script_store;
    std::set<std::uint32_t> changed;
    double now_ms = 0.0;
    std::int32_t mouse_x = 0;
    std::int32_t mouse_y = 0;
    std::uint32_t event_depth = 0;
    bool complete = false;
    bool last_completed = false;
    bool windows_changed = true;
    bool store_dirty = false;

    EngineLimits limits;
    // The clock of the calendar natives (wall time and zone) and of the dispatch time budget (monotonic).
    const framework::tasks::Clock* clock = nullptr;
    // The script classes' natives; none answers every native call with Null.
    NativeMethods natives = nullptr;
    DispatchGuard guard;
    std::size_t live_objects = 0;
    // Scripts loaded with their onScriptLoaded waiting for their group's placement (LoadEvent::WhenPlaced).
    std::size_t scripts_waiting = 0;
    // Values held by all lists and menus together.
    std::size_t list_values = 0;
    // Decoded instructions of the loaded scripts together.
    std::size_t code_instructions = 0;
    // Bytes held by `script_store`: counted from the store at the first script write, kept up to date by the
    // writers after that (the page host fills the store before any script runs).
    std::size_t store_bytes = 0;
    bool store_bytes_known = false;
    // bytes_made_here() when the engine last counted what it holds (within_held_bytes).
    std::uint64_t held_counted_at = 0;

    SkinEngine() = default;
    SkinEngine(const SkinEngine&) = delete;
    SkinEngine& operator=(const SkinEngine&) = delete;
    SkinEngine(SkinEngine&&) = default;
    SkinEngine& operator=(SkinEngine&&) = default;
};

// A new engine bound to a skin (the base SkinAccess when none is given) and to the natives its scripts call,
// every other field at its first value. The engine with the script classes' own natives is made by
// new_skin_engine(skin, clock) in natives/script_natives.h.
[[nodiscard]] SkinEngine new_skin_engine(std::shared_ptr<const SkinAccess> skin, const framework::tasks::Clock& clock,
                                         NativeMethods natives);

// Releases every slot, script, stack cell, action and text, and lets go of the skin. No script event runs.
void unload_skin_engine(SkinEngine& engine);

// Debug builds stop with a message naming the broken invariant; release builds check nothing.
void check_engine_invariants(const SkinEngine& engine);

// The slot of a live object, or null for an id outside the table or a free slot.
[[nodiscard]] ObjectSlot* live_slot(SkinEngine& engine, std::uint32_t id);
[[nodiscard]] const ObjectSlot* live_slot(const SkinEngine& engine, std::uint32_t id);
// The record of a live GUI object, or null.
[[nodiscard]] GuiRecord* gui_record(SkinEngine& engine, std::uint32_t id);
[[nodiscard]] const GuiRecord* gui_record(const SkinEngine& engine, std::uint32_t id);
// The record of a live container, or null.
[[nodiscard]] ContainerRecord* container_record(SkinEngine& engine, std::uint32_t id);
[[nodiscard]] const ContainerRecord* container_record(const SkinEngine& engine, std::uint32_t id);
[[nodiscard]] bool is_live_gui(const SkinEngine& engine, std::uint32_t id);
// True when the id names a live object with at least one listening variable.
[[nodiscard]] bool has_listeners(const SkinEngine& engine, std::uint32_t id);

// Adds the id to the objects the renderer repaints.
inline void mark_changed(SkinEngine& engine, std::uint32_t id) {
    engine.changed.insert(id);
}

}  // namespace tolvex::wal::engine
