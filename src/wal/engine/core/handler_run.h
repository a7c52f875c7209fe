#pragma once
// One handler run on the stack machine: the arguments go on the shared value stack, the decoded code runs
// from the handler's start until it returns, runs out of budget or fails, and the top cell above the run's
// base is its result. Pops never reach below the run's base (they give Null), so a run cannot eat its
// caller's cells.
// Engine thread; re-entered when an instruction raises an event.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace tolvex::wal::engine {

// The state of one run, local to it. The engine is addressed by index only: a nested event may grow the
// object table or the script list (the value stack never moves).
struct HandlerRun {
    SkinEngine& engine;
    std::uint16_t script;
    std::shared_ptr<const DecodedCode> code_holder;
    const Instruction* code;
    std::uint32_t ip;  // the instruction to run next
    std::size_t base;
    // The script's variables. Their buffer never moves once the script is loaded (a script's tables never
    // change size, and moving the script list moves the vectors, not their buffers), so a run may keep it
    // across calls that load further scripts, System.newGroup's among them. The list moves its scripts when
    // it grows only because a script moves without throwing (otherwise it would copy them, variables and
    // all, and free the buffer a run points into): the static_assert below holds that, and debug builds
    // check the pointer at each loop head.
    VariableSlot* variables = nullptr;
    std::size_t variable_count = 0;
    std::uint64_t count = 0;
    std::vector<std::uint32_t> returns;
    // Set when a push found the value stack full: the script is disabled and the run ends.
    bool halted = false;

    // The top cell, or Null with no reference at or below the base.
    StackCell pop();
    void push(maki::MakiValue value) { push_cell({std::move(value), {}}); }
    void push_cell(StackCell cell) {
        if (!engine.value_stack.push(std::move(cell)))
            stack_full();
    }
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
    void error(std::string_view message);
    // Reports the stack cap (once per run) and halts the run.
    void stack_full();
};

static_assert(std::is_nothrow_move_constructible_v<MakiScript>,
              "a growing script list must move its scripts: a run keeps a pointer into their variables");

// Runs script s's handler from instruction `start` of its decoded code with the arguments (the first on
// top) and gives its result.
maki::MakiValue run_handler(SkinEngine& engine, std::uint16_t script, std::uint32_t start,
                            std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine
