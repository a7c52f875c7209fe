#pragma once
// The value instructions of the stack machine: variables, comparisons, arithmetic, integer and logical
// operators, increments, assignment, members, and object creation and deletion. None ends the run: a bad
// operand gives a fixed value, sometimes with a recorded error.
// Engine thread, inside a handler run.

#include "wal/engine/core/handler_run.h"
#include "wal/maki/opcodes.h"

#include <cstdint>

namespace tolvex::wal::engine {

void pop_to_variable(HandlerRun& run, std::uint32_t variable);
void compare(HandlerRun& run, maki::Opcode op);
void assign(HandlerRun& run);
void step(HandlerRun& run, maki::Opcode op);
void arithmetic(HandlerRun& run, maki::Opcode op);
void integer_operator(HandlerRun& run, maki::Opcode op);
void unary_operator(HandlerRun& run, maki::Opcode op);
void logical_operator(HandlerRun& run, maki::Opcode op);
void new_object(HandlerRun& run, std::uint32_t reference);
void delete_object(HandlerRun& run);
void member(HandlerRun& run, std::uint32_t type_code);

}  // namespace tolvex::wal::engine
