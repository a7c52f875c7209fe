#include "wal/engine/core/handler_run.h"

#include "framework/core/fatal.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/held_bytes.h"
#include "wal/engine/core/method_call.h"
#include "wal/engine/core/value_instructions.h"
#include "wal/maki/opcodes.h"
#include "wal/maki/value/value_reading.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace tolvex::wal::engine {

using maki::MakiValue;
using maki::Opcode;
using maki::ValueKind;

StackCell HandlerRun::pop() {
    ValueStack& stack = engine.value_stack;
    if (stack.size() <= base)
        return {};
    StackCell cell = std::move(stack.back());
    stack.pop_back();
    return cell;
}

void HandlerRun::error(std::string_view message) {
    report_script_error(engine, script, message);
}

void HandlerRun::stack_full() {
    if (halted)
        return;
    halted = true;
    cap_reached(engine, EngineCap::StackCells,
                "more than " + std::to_string(engine.limits.stack_cells) + " cells on the value stack");
}

namespace {

std::string hex(std::size_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "0x%zx", value);
    return buffer;
}

// Texts an instruction reads count as work from this length on: below it the work of one instruction
// stays within a few times that of an integer one, and the loop keeps its batch.
constexpr std::uint64_t LONG_TEXT_BYTES = 256;

// The bytes of the texts among an instruction's operands at the top, when they are long enough to count
// (else 0): a comparison, a concatenation or a reading as a number goes through each of their bytes. Out
// of line, so the run loop's fast paths keep their registers.
[[gnu::noinline]] std::uint64_t long_text_operand_work(const StackCell* top, const StackCell* floor,
                                                       std::ptrdiff_t operands) {
    std::uint64_t bytes = 0;
    for (const StackCell* cell = top; cell > floor && top - cell < operands;) {
        --cell;
        bytes += text_work(cell->value);
    }
    return bytes >= LONG_TEXT_BYTES ? bytes : 0;
}

// The rules of the run loop below are checked in debug builds (and the fuzzing tree), never in release.
#ifdef NDEBUG
constexpr bool CHECK_RUN_RULES = false;
#else
constexpr bool CHECK_RUN_RULES = true;
#endif

// Whether the run may execute one more instruction, counting it; ends it with the limit's error otherwise.
bool may_continue(HandlerRun& run) {
    SkinEngine& engine = run.engine;
    if (++run.count > engine.limits.instructions_per_run) {
        run.error("script ran too long");
        return false;
    }
    DispatchGuard& guard = engine.guard;
    if (++guard.instructions > engine.limits.instructions_per_dispatch) {
        dispatch_instructions_ran_out(engine);
        return false;
    }
    if (guard.instructions % CLOCK_CHECK_INTERVAL == 0 && engine.clock->now() > guard.deadline) {
        dispatch_time_ran_out(engine);
        return false;
    }
    // What the scripts hold is counted only once they made enough new bytes for it to matter.
    if (!within_held_bytes(engine))
        return false;
    return !guard.exhausted && engine.scripts[run.script].enabled;
}

// How many instructions may follow before one of the checks of may_continue could fail: the run's and the
// dispatch's remaining budgets, and the distance to the next reading of the clock.
std::uint64_t free_instructions(const HandlerRun& run) {
    const SkinEngine& engine = run.engine;
    const std::uint64_t run_left = engine.limits.instructions_per_run - run.count;
    const std::uint64_t dispatch_left = engine.limits.instructions_per_dispatch - engine.guard.instructions;
    const std::uint64_t to_clock = CLOCK_CHECK_INTERVAL - 1 - engine.guard.instructions % CLOCK_CHECK_INTERVAL;
    return std::min({run_left, dispatch_left, to_clock});
}

// The run loop counts instructions in batches: after one fully checked instruction, the next
// free_instructions() run with no check but the countdown, so a tight loop does no more than decrement.
// The rule that keeps the budgets whole: whatever can run other handlers, change the budgets or disable the
// script (a method call, a new text or object) ends the batch (settle): a call before it starts, since the
// handlers it runs count from the dispatch's total; a new text or object right after it. Debug builds check
// both: no handler starts while a batch of its caller is open (at the start of run_handler), and nothing
// counted or stopped anything while a batch ran (at each instruction taken from it).
class InstructionBudget {
public:
    explicit InstructionBudget(HandlerRun& run) : m_run(run) {}
    ~InstructionBudget() { settle(); }

    // Whether the next instruction may run.
    bool take() {
        if (m_free > 0) {
            if constexpr (CHECK_RUN_RULES)
                check_batch_untouched();
            --m_free;
            return true;
        }
        settle();
        if (!may_continue(m_run))
            return false;
        m_free = m_granted = free_instructions(m_run);
        if constexpr (CHECK_RUN_RULES) {
            m_granted_at = m_run.engine.guard.instructions;
            m_run.engine.guard.open_batches += m_granted > 0 ? 1 : 0;
        }
        return true;
    }

    // Books the batch's instructions to the run and the dispatch, and ends the batch.
    [[gnu::always_inline]] void settle() {
        const std::uint64_t used = m_granted - m_free;
        m_run.count += used;
        m_run.engine.guard.instructions += used;
        if constexpr (CHECK_RUN_RULES)
            m_run.engine.guard.open_batches -= m_granted > 0 ? 1 : 0;
        m_granted = m_free = 0;
    }

private:
    void check_batch_untouched() const {
        const SkinEngine& engine = m_run.engine;
        if (engine.guard.instructions != m_granted_at)
            framework::core::fatal("maki run loop: handlers counted instructions while a batch was open");
        if (engine.guard.exhausted || !engine.scripts[m_run.script].enabled)
            framework::core::fatal("maki run loop: the script was stopped while a batch was open");
    }

    HandlerRun& m_run;
    std::uint64_t m_free = 0;
    std::uint64_t m_granted = 0;
    std::uint64_t m_granted_at = 0;  // the dispatch's count at the grant; checked builds only
};

// Debug builds: the loop's own view of the stack and of the script, at each loop head. The stack's height
// is the one the loop last wrote back or read (an engine call made outside `general` would have changed it
// behind the loop's back), the local top lies within the run's cells and the room, and the variables are
// where the run found them.
void check_loop_head(const HandlerRun& run, const ValueStack& stack, const StackCell* top, std::size_t synced) {
    const StackCell* const cells = stack.cells();
    if (stack.size() != synced)
        framework::core::fatal("maki run loop: the value stack changed outside a general instruction");
    if (top < cells + run.base || top > cells + stack.capacity())
        framework::core::fatal("maki run loop: the stack top left the run's cells");
    const MakiScript& script = run.engine.scripts[run.script];
    if (run.variables != script.variables.data() || run.variable_count != script.variables.size())
        framework::core::fatal("maki run loop: the script's variables moved under a run");
}

// The fast paths of the commonest instructions, on the run's local stack top. Each gives false, having
// changed nothing, where the general instruction must run instead.

[[gnu::always_inline]] inline void drop_cell(StackCell*& top) {
    --top;
    // Member by member, which is all the cell's own destructor does: in this large loop the compiler keeps
    // that one out of line.
    top->ref.member_name.~SharedText();
    top->value.~MakiValue();
}

[[gnu::always_inline]] inline void set_temporary(StackCell& cell, MakiValue value) {
    cell.value = std::move(value);
    cell.ref.clear();
}

template <Step OP>
constexpr bool int_relation(std::int32_t x, std::int32_t y) {
    if constexpr (OP == Step::Eq)
        return x == y;
    else if constexpr (OP == Step::Ne)
        return x != y;
    else if constexpr (OP == Step::Gt)
        return x > y;
    else if constexpr (OP == Step::Ge)
        return x >= y;
    else if constexpr (OP == Step::Lt)
        return x < y;
    else
        return x <= y;
}

// Two Ints of the run compared.
template <Step OP>
[[gnu::always_inline]] inline bool compare_ints(StackCell*& top, const StackCell* floor) {
    if (top - floor < 2 || !top[-1].value.is(ValueKind::Int) || !top[-2].value.is(ValueKind::Int))
        return false;
    const bool holds = int_relation<OP>(top[-2].value.int_payload(), top[-1].value.int_payload());
    drop_cell(top);
    set_temporary(top[-1], MakiValue::from_int(holds ? 1 : 0));
    return true;
}

// Int and Double read as doubles without a text's parsing, the kinds arithmetic mostly meets.
[[gnu::always_inline]] inline bool plain_number(const MakiValue& value, double& number) {
    if (value.is(ValueKind::Int)) {
        number = value.int_payload();
        return true;
    }
    if (value.is(ValueKind::Double)) {
        number = value.double_payload();
        return true;
    }
    return false;
}

// Arithmetic of two such numbers; a division by zero goes the general way, which reports it.
template <Step OP>
[[gnu::always_inline]] inline bool arithmetic_on_numbers(StackCell*& top, const StackCell* floor) {
    double x = 0.0;
    double y = 0.0;
    if (top - floor < 2 || !plain_number(top[-2].value, x) || !plain_number(top[-1].value, y))
        return false;
    double result = 0.0;
    if constexpr (OP == Step::Add) {
        result = x + y;
    } else if constexpr (OP == Step::Sub) {
        result = x - y;
    } else if constexpr (OP == Step::Mul) {
        result = x * y;
    } else {
        if (y == 0.0)
            return false;
        result = x / y;
    }
    drop_cell(top);
    set_temporary(top[-1], MakiValue::from_double(result));
    return true;
}

// The counter of a loop: an Int in an int variable of the running script, stepped where it lies.
template <Step OP>
[[gnu::always_inline]] inline bool step_int_variable(const HandlerRun& run, StackCell* top, const StackCell* floor) {
    if (top == floor)
        return false;
    StackCell& cell = top[-1];
    if (!cell.value.is(ValueKind::Int) || cell.ref.kind != RefKind::Variable || cell.ref.script != run.script ||
        cell.ref.index >= run.variable_count || run.variables[cell.ref.index].declared != 1)
        return false;
    constexpr bool up = OP == Step::PostInc || OP == Step::PreInc;
    constexpr bool pre = OP == Step::PreInc || OP == Step::PreDec;
    const auto bits = static_cast<std::uint32_t>(cell.value.int_payload()) + (up ? 1u : 0xFFFFFFFFu);
    const MakiValue next = MakiValue::from_int(static_cast<std::int32_t>(bits));
    run.variables[cell.ref.index].value = next;
    if (pre)
        cell.value = next;
    cell.ref.kind = RefKind::None;
    return true;
}

// A variable of the running script takes a value of its own plain kind: no conversion, no listeners.
[[gnu::always_inline]] inline bool takes_as_is(const HandlerRun& run, std::uint32_t m, const MakiValue& value) {
    if (m >= run.variable_count)
        return false;
    const std::uint16_t declared = run.variables[m].declared;
    return declared >= 1 && declared <= 5 && declared == maki::kind_tag(value.kind());
}

[[gnu::always_inline]] inline bool assign_as_is(HandlerRun& run, StackCell*& top, const StackCell* floor) {
    if (top - floor < 2)
        return false;
    StackCell& target = top[-2];
    if (target.ref.kind != RefKind::Variable || target.ref.script != run.script ||
        !takes_as_is(run, target.ref.index, top[-1].value))
        return false;
    run.variables[target.ref.index].value = top[-1].value;
    target.value = std::move(top[-1].value);
    target.ref.kind = RefKind::None;
    drop_cell(top);
    return true;
}

[[gnu::always_inline]] inline bool pop_to_as_is(HandlerRun& run, StackCell*& top, const StackCell* floor,
                                                std::uint32_t m) {
    if (top == floor || !takes_as_is(run, m, top[-1].value))
        return false;
    run.variables[m].value = std::move(top[-1].value);
    drop_cell(top);
    return true;
}

// The loop keeps the stack's top in a local pointer. The rules it relies on, checked in debug builds (the
// first three at each loop head by check_loop_head, the last by InstructionBudget):
//   - `top` is the stack's height: the fast paths move it alone, so every instruction that reaches the
//     engine (which reads and changes the stack itself, and may run nested handlers above it) goes through
//     `general`, which writes `top` back first and reads it again after; so does the end of the run.
//   - The stack's buffer never moves (it is allocated at its cap before the first run), so `floor`,
//     `room_end` and `top` stay valid across nested runs.
//   - `run.variables` points into the script's variables, whose buffer stays put while the script list
//     grows (handler_run.h says why).
//   - Each case that may run handlers or stop the script settles the batched budget (InstructionBudget).
void run_loop(HandlerRun& run) {
    SkinEngine& engine = run.engine;
    ValueStack& stack = engine.value_stack;
    StackCell* const floor = stack.cells() + run.base;
    StackCell* const room_end = stack.cells() + stack.capacity();
    StackCell* top = stack.top_end();
    // The height the loop last wrote back or read; checked builds only.
    [[maybe_unused]] std::size_t synced = stack.size();
    const Instruction* const code = run.code;
    // The next instruction, as a pointer: one register, where an index would take two.
    const Instruction* next = code + run.ip;
    // Runs an instruction's general form; true when the run must end (the stack filled up).
    const auto general = [&](auto&& instruction) {
        stack.set_top_end(top);
        instruction();
        top = stack.top_end();
        if constexpr (CHECK_RUN_RULES)
            synced = stack.size();
        return run.halted;
    };
    InstructionBudget budget(run);
    // The general form of an instruction on the values at the top: long texts among them are counted as
    // work first, which ends the batch as a call does.
    const auto general_on_values = [&](std::ptrdiff_t operands, auto&& instruction) {
        if (const std::uint64_t work = long_text_operand_work(top, floor, operands); work > 0) [[unlikely]] {
            budget.settle();
            (void)charge_work(engine, work);
        }
        return general(instruction);
    };
    for (;;) {
        if constexpr (CHECK_RUN_RULES)
            check_loop_head(run, stack, top, synced);
        if (!budget.take())
            goto done;
    execute:
        const Instruction& in = *next++;
        switch (in.op) {
            // Nop (0x00): no operand
            // pops 0, pushes 0
            case Step::Nop:
                break;
            // PushVar (0x01): u32 variable
            // pops 0, pushes 1: the variable's value with its reference
            case Step::PushVar: {
                if (top == room_end) {
                    stack.set_top_end(top);
                    run.stack_full();
                    goto done;
                }
                const std::uint32_t m = in.operand;
                new (top) StackCell{m < run.variable_count ? run.variables[m].value : MakiValue(),
                                    ValueRef::variable(run.script, m)};
                ++top;
                break;
            }
            // Pop (0x02): no operand
            // pops 1, pushes 0
            case Step::Pop:
                if (top > floor)
                    drop_cell(top);
                break;
            // PopTo (0x03): u32 variable
            // pops 1, pushes 0: the value assigned to the variable
            case Step::PopTo:
                if (!pop_to_as_is(run, top, floor, in.operand) &&
                    general_on_values(1, [&] { pop_to_variable(run, in.operand); }))
                    goto done;
                break;
            // Eq, Ne, Gt, Ge, Lt, Le (0x08 to 0x0D): no operand
            // pops 2, pushes 1: Int 1 when the relation holds, else 0
            case Step::Eq:
                if (!compare_ints<Step::Eq>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Eq); }))
                    goto done;
                break;
            case Step::Ne:
                if (!compare_ints<Step::Ne>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Ne); }))
                    goto done;
                break;
            case Step::Gt:
                if (!compare_ints<Step::Gt>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Gt); }))
                    goto done;
                break;
            case Step::Ge:
                if (!compare_ints<Step::Ge>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Ge); }))
                    goto done;
                break;
            case Step::Lt:
                if (!compare_ints<Step::Lt>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Lt); }))
                    goto done;
                break;
            case Step::Le:
                if (!compare_ints<Step::Le>(top, floor) && general_on_values(2, [&] { compare(run, Opcode::Le); }))
                    goto done;
                break;
            // JumpIfFalse, JumpIfTrue (0x10, 0x11): i32 offset
            // pops 1, pushes 0: jumps by the condition's jump truth
            case Step::JumpIfFalse:
            case Step::JumpIfTrue: {
                bool truth = false;
                if (top > floor) {
                    const MakiValue& condition = top[-1].value;
                    truth = condition.is(ValueKind::Int) || condition.is(ValueKind::Bool) ? condition.int_payload() != 0
                                                                                          : maki::jump_truth(condition);
                    drop_cell(top);
                }
                if (truth == (in.op == Step::JumpIfTrue))
                    next = code + in.operand;
                break;
            }
            // Jump (0x12): i32 offset
            // pops 0, pushes 0
            case Step::Jump:
                next = code + in.operand;
                break;
            // CallMethod (0x18): u32 method, then an optional argument-count word
            // CallMethodN (0x70): u32 method, u8 argument count
            // pops the arguments and the target, pushes 1: the call's result
            case Step::CallMethod:
            case Step::CallMethodN:
                budget.settle();
                if (general([&] { call_method(run, in); }))
                    goto done;
                break;
            // CallFunction (0x19): i32 offset
            // pops 0, pushes 0: the return offset goes on the return stack
            case Step::CallFunction:
                if (run.returns.size() > engine.limits.call_depth) {
                    run.error("calls nested too deep");
                    goto done;
                }
                run.returns.push_back(static_cast<std::uint32_t>(next - code));
                next = code + in.operand;
                break;
            // Return (0x20, 0x21): no operand
            // pops 0, pushes 0: back to the caller, or the end of the run
            case Step::Return:
            case Step::ReturnAlt:
                if (run.returns.empty())
                    goto done;
                next = code + run.returns.back();
                run.returns.pop_back();
                break;
            // Complete (0x28): no operand
            // pops 0, pushes 0: no later handler of this event runs
            case Step::Complete:
                engine.complete = true;
                break;
            // Assign (0x30): no operand
            // pops 2, pushes 1: the value as stored through the target's reference
            case Step::Assign:
                if (!assign_as_is(run, top, floor) && general_on_values(2, [&] { assign(run); }))
                    goto done;
                break;
            // PostInc, PostDec, PreInc, PreDec (0x38 to 0x3B): no operand
            // pops 1, pushes 1: the old value (post) or the stored one (pre)
            case Step::PostInc:
                if (!step_int_variable<Step::PostInc>(run, top, floor) && general([&] { step(run, Opcode::PostInc); }))
                    goto done;
                break;
            case Step::PostDec:
                if (!step_int_variable<Step::PostDec>(run, top, floor) && general([&] { step(run, Opcode::PostDec); }))
                    goto done;
                break;
            case Step::PreInc:
                if (!step_int_variable<Step::PreInc>(run, top, floor) && general([&] { step(run, Opcode::PreInc); }))
                    goto done;
                break;
            case Step::PreDec:
                if (!step_int_variable<Step::PreDec>(run, top, floor) && general([&] { step(run, Opcode::PreDec); }))
                    goto done;
                break;
            // Add, Sub, Mul, Div (0x40 to 0x43): no operand
            // pops 2, pushes 1: a Double, or a String when Add meets a text
            case Step::Add:
                if (!arithmetic_on_numbers<Step::Add>(top, floor)) {
                    if (general_on_values(2, [&] { arithmetic(run, Opcode::Add); }))
                        goto done;
                    budget.settle();  // a text past its cap disables the script
                }
                break;
            case Step::Sub:
                if (!arithmetic_on_numbers<Step::Sub>(top, floor) &&
                    general_on_values(2, [&] { arithmetic(run, Opcode::Sub); }))
                    goto done;
                break;
            case Step::Mul:
                if (!arithmetic_on_numbers<Step::Mul>(top, floor) &&
                    general_on_values(2, [&] { arithmetic(run, Opcode::Mul); }))
                    goto done;
                break;
            case Step::Div:
                if (!arithmetic_on_numbers<Step::Div>(top, floor) &&
                    general_on_values(2, [&] { arithmetic(run, Opcode::Div); }))
                    goto done;
                break;
            // Mod, BitAnd, BitOr, BitXor, Shl, Shr (0x44, 0x48, 0x49, 0x4D, 0x58, 0x59): no operand
            // pops 2, pushes 1: an integer result of the left operand's kind
            case Step::Mod:
            case Step::BitAnd:
            case Step::BitOr:
            case Step::BitXor:
            case Step::Shl:
            case Step::Shr:
                if (general_on_values(2, [&] { integer_operator(run, opcode_of(in.op)); }))
                    goto done;
                break;
            // Not, BitNot, Neg (0x4A, 0x4B, 0x4C): no operand
            // pops 1, pushes 1
            case Step::Not:
            case Step::BitNot:
            case Step::Neg:
                if (general_on_values(1, [&] { unary_operator(run, opcode_of(in.op)); }))
                    goto done;
                break;
            // LogAnd, LogOr (0x50, 0x51): no operand
            // pops 2, pushes 1: a Bool of both truths, both operands evaluated
            case Step::LogAnd:
            case Step::LogOr:
                if (general_on_values(2, [&] { logical_operator(run, opcode_of(in.op)); }))
                    goto done;
                break;
            // New (0x60): u32 class reference, or 65536 plus a variable
            // pops 0, pushes 1: the new object, or an absent one
            case Step::New:
                if (general([&] { new_object(run, in.operand); }))
                    goto done;
                budget.settle();  // past the object caps the script is disabled
                break;
            // Delete (0x61): no operand
            // pops 1, pushes 1: the cell as popped, after its object is deleted
            case Step::Delete:
                if (general([&] { delete_object(run); }))
                    goto done;
                break;
            // Member (0x68): u32 type code
            // pops 2, pushes 1: the member's value with its reference
            case Step::Member:
                if (general([&] { member(run, in.operand); }))
                    goto done;
                break;
            // The decoder's steps: the end of the code, a byte that is no opcode, a chain's joint.
            case Step::End:
                run.error("ran off the end of the code");
                goto done;
            case Step::Unknown:
                run.error("unknown opcode " + hex(in.count) + " at " + hex(in.operand));
                goto done;
            case Step::Goto:
                next = code + in.operand;
                goto execute;
        }
    }
done:
    stack.set_top_end(top);
}

}  // namespace

MakiValue run_handler(SkinEngine& engine, std::uint16_t script, std::uint32_t start, std::span<const MakiValue> args) {
    if constexpr (CHECK_RUN_RULES) {
        if (engine.guard.open_batches != 0)
            framework::core::fatal("maki run loop: a handler started while its caller's batch was open");
    }
    // The stack takes its whole room before the first run, so it never moves while runs nest.
    engine.value_stack.set_capacity(engine.limits.stack_cells);
    // 3. The arguments, last first, so the first is on top.
    const std::size_t base = engine.value_stack.size();
    // 4. The run's own state; it holds the code, which stays valid whatever happens to the script.
    std::shared_ptr<const DecodedCode> code = engine.scripts[script].shared_code;
    HandlerRun run{engine, script, code, code->instructions.data(), start, base};
    run.variables = engine.scripts[script].variables.data();
    run.variable_count = engine.scripts[script].variables.size();
    const auto previous_running = engine.guard.running_script;
    engine.guard.running_script = script;
    for (std::size_t i = args.size(); i-- > 0 && !run.halted;)
        run.push(args[i]);
    // 5. The run loop.
    if (!run.halted)
        run_loop(run);
    engine.guard.running_script = previous_running;
    // 6. The result is the top cell above the base; the run's cells are released.
    MakiValue result;
    if (engine.value_stack.size() > base)
        result = engine.value_stack.back().value;
    engine.value_stack.cut(base);
    return result;
}

}  // namespace tolvex::wal::engine
