#pragma once
// The parameters of live skin objects: the readers shared by the engine and the renderer (the last entry of
// a name wins, names compared byte for byte), and the one road by which a parameter of a live object
// changes: set_object_xml_param stores it and brings the object's derived state in line.
// Engine thread; setting a parameter may run scripts (visibility and size events).

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvex::wal::engine {

// The last entry read with parse_int_text; 0 when the object is no live GUI object, the entry is missing or
// it is not a number.
[[nodiscard]] std::int32_t gui_param_int(const SkinEngine& engine, std::uint32_t id, std::string_view name);

// The value of the last entry with exactly this name, or the empty text.
[[nodiscard]] std::string_view attr_text(const ParamList& params, std::string_view name);

// The last entry read with parse_int_text, or the default.
[[nodiscard]] std::int32_t attr_int(const ParamList& params, std::string_view name, std::int32_t default_value);

// The last entry read with parse_int_text; none when it is missing or not a number.
[[nodiscard]] std::optional<std::int32_t> attr_int_if_set(const ParamList& params, std::string_view name);

// The value clamped to the range of a 32-bit int.
[[nodiscard]] std::int32_t saturate_int32(std::int64_t value);

// The last entry read with parse_bool_text and the default false; false when missing.
[[nodiscard]] bool attr_bool(const ParamList& params, std::string_view name);

// Whether the last "orientation" (not trimmed) begins with "v" in either case; missing or empty: false.
[[nodiscard]] bool attr_vertical(const ParamList& params);

// The value the scripts stored under "time_remaining", or none.
[[nodiscard]] std::optional<std::string_view> read_skin_option_bool(const std::map<std::string, std::string>& store);

// "alpha" clamped to 0..255; 255 when missing, holding a comma or not a number.
[[nodiscard]] std::int32_t gui_alpha(const ParamList& params);

// "activealpha" clamped to 0..255; 255 when missing or not a number.
[[nodiscard]] std::int32_t gui_active_alpha(const ParamList& params);

// A slider's range by its action: seek 0..65535, volume 0..255, pan and the equalizer -127..127, else the
// "low" (default 0) and "high" (default 255) parameters. Low may exceed high; callers order them.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> slider_value_range(const ParamList& params);

// Replaces the value of the last entry with exactly this name, or appends the pair.
void set_gui_param(GuiRecord& record, std::string_view name, std::string_view value);

// Stores a parameter (its name lower-cased) on a live GUI object and updates what follows from it.
void set_object_xml_param(SkinEngine& engine, std::uint32_t id, std::string_view name, std::string_view value);

// Shows or hides a live GUI object; raises onSetVisible when the flag changed and the object has listeners.
void set_object_visible(SkinEngine& engine, std::uint32_t id, bool visible);

}  // namespace tolvex::wal::engine
