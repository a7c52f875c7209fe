#pragma once
// The object-tree operations of the GUI object natives: moving an object under a new parent (refused when
// the new parent is the object or one of its descendants, so the tree stays acyclic), paint order,
// enumerating and finding children, the top parent, the mouse test against an object's rectangle, and
// sending an action up to the first ancestor that listens.
// Engine thread; every walk is iterative and bounded by the object table.

#include "wal/engine/natives/native_args.h"

#include <cstdint>
#include <optional>

namespace tolvex::wal::engine::natives {

// Moves the object under `parent`; false (and nothing changed) when that would make a cycle.
bool reparent_object(SkinEngine& engine, std::uint32_t id, std::uint32_t parent);

// Moves the object to the front (end of its parent's children) or the back (start).
void bring_to_front(SkinEngine& engine, std::uint32_t id, bool front);

[[nodiscard]] std::optional<std::uint32_t> find_child_by_id(const SkinEngine& engine, std::uint32_t id,
                                                            std::string_view wanted);
[[nodiscard]] std::optional<std::uint32_t> enum_child(const SkinEngine& engine, std::uint32_t id, std::int32_t index);
[[nodiscard]] std::uint32_t top_parent(const SkinEngine& engine, std::uint32_t id);

// Whether the mouse lies inside the object's rectangle within the layout the mouse is over.
[[nodiscard]] bool mouse_over_rect(const SkinEngine& engine, std::uint32_t id);

// Raises onAction, with the call's arguments and the object, on the first ancestor that has listeners.
[[nodiscard]] maki::MakiValue send_action(SkinEngine& engine, std::uint32_t id, Args args);

}  // namespace tolvex::wal::engine::natives
