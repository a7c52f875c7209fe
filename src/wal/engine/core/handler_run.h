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
    // The script's variables. Their buffer never moves once the script is loaded (a script's tables never
    // change size, and moving the script list moves the vectors, not their buffers), so a run may keep it
    // across calls that load further scripts.
    VariableSlot* variables = nullptr;
    std::size_t variable_count = 0;
    std::uint64_t count = 0;
    std::vector<std::size_t> returns;

    // The top cell, or Null with no reference at or below the base.
    StackCell pop();
    void push(maki::MakiValue value) { engine.value_stack.emplace_back().value = std::move(value); }
    void push_cell(StackCell cell) { engine.value_stack.push_back(std::move(cell)); }
    // Cells of this run on the stack; the value instructions work in place on them when there are enough.
    [[nodiscard]] std::size_t depth() const { return engine.value_stack.size() - base; }
    [[nodiscard]] StackCell& top(std::size_t below = 0) {
        return engine.value_stack[engine.value_stack.size() - 1 - below];
    }
    void drop() { engine.value_stack.pop_back(); }
    // Replaces the top cell by a temporary value.
    void replace_top(maki::MakiValue value) {
        StackCell& cell = top();
        cell.value = std::move(value);
        cell.ref.clear();
    }
    // The 32-bit operand at the program counter, which moves past it; 0 when it reaches past the end.
    std::uint32_t operand() {
        std::uint32_t value = 0;
        if (pc + 4 <= size) {
            value = static_cast<std::uint32_t>(code[pc]) | (static_cast<std::uint32_t>(code[pc + 1]) << 8) |
                    (static_cast<std::uint32_t>(code[pc + 2]) << 16) | (static_cast<std::uint32_t>(code[pc + 3]) << 24);
        }
        pc += 4;
        return value;
    }
    void error(std::string_view message);
};

// Runs script s's handler at `offset` with the arguments (the first on top) and gives its result.
maki::MakiValue run_handler(SkinEngine& engine, std::uint16_t script, std::uint32_t offset,
                            std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine
