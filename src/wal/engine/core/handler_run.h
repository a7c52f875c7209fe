#pragma once
// One handler run on the stack machine: the arguments go on the shared value stack, the code runs from an
// offset until it returns, runs out of budget or fails, and the top cell above the run's base is its
// result. Pops never reach below the run's base (they give Null), so a run cannot eat its caller's cells.
// Engine thread; re-entered when an instruction raises an event.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tolvex::wal::engine {

// The state of one run, local to it. The engine is addressed by index only: a nested event may grow the
// object table, the script list or the stack.
struct HandlerRun {
    SkinEngine& engine;
    std::uint16_t script;
    std::shared_ptr<const std::vector<std::uint8_t>> code_holder;
    const std::uint8_t* code;
    std::size_t size;
    std::size_t pc;
    std::size_t base;
    std::uint64_t count = 0;
    std::vector<std::size_t> returns;

    // The top cell, or Null with no reference at or below the base.
    StackCell pop();
    void push(maki::MakiValue value) { engine.value_stack.push_back({std::move(value), {}}); }
    void push_cell(StackCell cell) { engine.value_stack.push_back(std::move(cell)); }
    // The 32-bit operand at the program counter, which moves past it; 0 when it reaches past the end.
    std::uint32_t operand();
    void error(std::string_view message);
};

// Runs script s's handler at `offset` with the arguments (the first on top) and gives its result.
maki::MakiValue run_handler(SkinEngine& engine, std::uint16_t script, std::uint32_t offset,
                            std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine
