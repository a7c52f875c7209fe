#pragma once
// Creating GUI objects: the record built from a widget kind and its parameters, and a new GUI object placed
// under a parent in the engine's object table (within the engine's object caps). Every object builder uses
// them: the skin's element walk and group instantiation, container realisation, and the System natives'
// holder group. The caller lays the new object out.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvex::wal::engine {

// The record of a new object: its id is the first "id" entry; "visible" (last entry, default true), "mode"
// (last entry, a strict integer, default 1) and, for a slider, "low" (position) are read.
[[nodiscard]] GuiRecord new_gui_record(WidgetKind kind, ParamList params);

// A new GUI object under `parent` (which need not be a live object); it inherits the parent's layout and
// container, joins its children and marks it changed. None (after the engine's cap error) past the caps.
[[nodiscard]] std::optional<std::uint32_t> new_gui_object(SkinEngine& engine, std::uint32_t parent, WidgetKind kind,
                                                          std::string_view class_name, ParamList params);

}  // namespace tolvex::wal::engine
