#pragma once
// Finding a GUI object by its id in the object tree: within a subtree (one level completely before
// descending), or from an object outwards through its ancestors' subtrees. Scripts' findObject, the
// conversion of a wrapper group to the control it embeds and the builders all search this way.
// Engine thread; changes nothing, and every walk is bounded by the object table.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::engine {

// The object of the subtree at `start` whose id equals `wanted` (ASCII case-insensitively): `start`, then its
// children, then each child's subtree in order, skipping the child `skip`.
[[nodiscard]] std::optional<std::uint32_t> find_object_by_id(const SkinEngine& engine, std::uint32_t start,
                                                             std::string_view wanted,
                                                             std::optional<std::uint32_t> skip);

// find_object_by_id in the object's subtree, then in each ancestor's subtree going up, skipping the branch
// already searched.
[[nodiscard]] std::optional<std::uint32_t> find_object_upward(const SkinEngine& engine, std::uint32_t id,
                                                              std::string_view wanted);

}  // namespace tolvex::wal::engine
