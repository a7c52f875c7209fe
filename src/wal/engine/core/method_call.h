#pragma once
// A method call of the stack machine: the operands, the binding, the arguments and the target from the
// stack, and the routing of the call: an event row raises that event on the target, any other row goes to
// the engine's natives (bound when it was made), which route it by the class that declares the method.
// The result is always pushed. Engine thread, inside a handler run.

#include "wal/engine/core/handler_run.h"

namespace tolvex::wal::engine {

// CallMethod or CallMethodN, its operands decoded (the explicit argument count of a count word or byte).
void call_method(HandlerRun& run, const Instruction& call);

// Calls the native row on a live target with the arguments in call order; gives the result (Null for an
// engine made without natives).
[[nodiscard]] maki::MakiValue call_native(SkinEngine& engine, std::uint16_t script, std::uint32_t native,
                                          std::uint32_t target, std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine
