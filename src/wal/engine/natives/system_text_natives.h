#pragma once
// The System methods that compute only on their arguments: arithmetic, numbers to and from text, and text
// slicing and searching in the script's own positions, which count UTF-16 code units.
// Engine thread, inside a handler run; they change nothing but may hit the text cap.

#include "wal/engine/natives/native_args.h"
#include "wal/maki/class_registry.h"

#include <optional>

namespace tolvex::wal::engine::natives {

// The result of one of these methods, or none when the native row is not one of them.
[[nodiscard]] std::optional<maki::MakiValue> system_text_native(SkinEngine& engine, maki::NativeId native, Args args);

}  // namespace tolvex::wal::engine::natives
