#pragma once
// Conversion of a script value to a variable's declared kind, and the two assignments: to a script
// variable (keeping the object's listeners in step with tracking variables) and through a stack cell's
// reference (a variable, or a named member of an object). They never fail.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>

namespace tolvex::wal::engine {

// The value converted to a declared kind (the kind tags of values) and, for objects, to a class: an object
// of another class line becomes an absent reference (logged at debug level).
[[nodiscard]] maki::MakiValue convert_value(const SkinEngine& engine, maki::MakiValue value, std::uint16_t kind,
                                            std::uint16_t class_id);

// Stores the converted value in variable m of script s, moves the object's listener pairs for a tracking
// object variable, and gives a copy of the stored value (Null when the variable does not exist).
maki::MakiValue assign_variable(SkinEngine& engine, std::uint16_t script, std::uint32_t variable,
                                maki::MakiValue value);

// Stores the value where the reference points and gives the value as stored.
maki::MakiValue assign_through_ref(SkinEngine& engine, const ValueRef& ref, maki::MakiValue value);

}  // namespace tolvex::wal::engine
