#pragma once
// What a skin's scripts hold in memory: the bytes of the texts, lists, attached values, objects, the value
// stack and the other records of an engine, counted by walking them. The walk is not free (it visits every
// value), so the engine counts only after its scripts made enough new bytes to matter (bytes_made_here)
// and stops the running script when the count passes the budget.
// Engine thread (the engine's own).

#include "wal/engine/core/skin_engine.h"

#include <cstdint>

namespace tolvex::wal::engine {

// The bytes the engine's values and records hold. A text shared by several holders counts once in all
// (each holder its share of the block); a string counts its heap room only.
[[nodiscard]] std::uint64_t held_bytes(const SkinEngine& engine);

// Counts what the engine holds; past the budget the running script is disabled (cap_reached) and false.
[[nodiscard]] bool recount_held_bytes(SkinEngine& engine);

// True while the scripts made no more than `held_bytes_recount` bytes on this thread since the last count;
// else the count of recount_held_bytes.
[[nodiscard]] inline bool within_held_bytes(SkinEngine& engine) {
    return maki::bytes_made_here() - engine.held_counted_at <= engine.limits.held_bytes_recount ||
           recount_held_bytes(engine);
}

}  // namespace tolvex::wal::engine
