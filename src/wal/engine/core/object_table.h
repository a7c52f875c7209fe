#pragma once
// The object table's operations: appending a slot within the object caps, the objects that scripts may
// create, deleting an object with its whole subtree (iteratively, however deep), and releasing a slot.
// Ids only grow; a deleted object's slot stays, free. Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>

namespace tolvex::wal::engine {

// Appends a slot with a body of the given kind and class; none (after cap_reached) past the live-object or
// slot cap. The new slot's payload records are the caller's to fill.
[[nodiscard]] std::optional<std::uint32_t> append_object(SkinEngine& engine, ObjectKind kind, std::uint16_t class_id);

// True for Map, List, File, Timer, PlDir, Region, XmlDoc, Config, PlEdit, BitList, PopupMenu, Application
// and WinampConfig.
[[nodiscard]] bool script_creatable(std::uint16_t class_id);

// A new object of a creatable class owned by the script; none for another class or past the caps.
[[nodiscard]] std::optional<std::uint32_t> new_script_object(SkinEngine& engine, std::uint16_t script,
                                                             std::uint16_t class_id);

// Deletes the object and, for a GUI object, its subtree (children before their parent, each list in
// order); the parent loses it from its children and is marked changed; the id leaves `changed`.
void delete_script_object(SkinEngine& engine, std::uint32_t id);

// Releases what a slot holds and marks it free (does not touch the engine's live count).
void drop_script_object(ObjectSlot& slot);

}  // namespace tolvex::wal::engine
