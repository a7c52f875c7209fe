#pragma once
// The native methods of every script class, routed by the class that declares the method (System,
// Container, Timer, lists, menus, configuration, the playlist editor, the few answered in place, and every
// GUI object's), and the engine made with them: the interpreter reaches them only through the engine's
// `natives`, so it knows no class of its own. Engine thread, inside a handler run.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <memory>
#include <span>

namespace tolvex::wal::engine {

namespace natives {

// The native row `row` (number `native`, not an event) called on the live `target` by `script`, with the
// arguments in call order; gives the result. Bound as every engine's `natives` by new_skin_engine below.
[[nodiscard]] maki::MakiValue call_class_native(SkinEngine& engine, std::uint16_t script, const maki::NativeEntry& row,
                                                std::uint32_t native, std::uint32_t target,
                                                std::span<const maki::MakiValue> args);

}  // namespace natives

// A new engine whose scripts call the script classes' natives (call_class_native); otherwise as the
// interpreter's own new_skin_engine.
[[nodiscard]] SkinEngine new_skin_engine(std::shared_ptr<const SkinAccess> skin, const framework::tasks::Clock& clock);

}  // namespace tolvex::wal::engine
