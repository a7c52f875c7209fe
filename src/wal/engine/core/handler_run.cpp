#include "wal/engine/core/handler_run.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/method_call.h"
#include "wal/engine/core/value_instructions.h"
#include "wal/maki/opcodes.h"
#include "wal/maki/value/value_reading.h"

#include <algorithm>
#include <cstdio>

namespace tolvex::wal::engine {

using maki::MakiValue;
using maki::Opcode;

StackCell HandlerRun::pop() {
    std::vector<StackCell>& stack = engine.value_stack;
    if (stack.size() <= base)
        return {};
    StackCell cell = std::move(stack.back());
    stack.pop_back();
    return cell;
}

void HandlerRun::error(std::string_view message) {
    report_script_error(engine, script, message);
}

namespace {

std::string hex(std::size_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "0x%zx", value);
    return buffer;
}

// The target of a relative jump or call; past either end of the code it leaves the program counter at
// the end, so the next fetch ends the run.
std::size_t relative_target(const HandlerRun& run, std::uint32_t word) {
    const std::int64_t target = static_cast<std::int64_t>(run.pc) + static_cast<std::int32_t>(word);
    if (target < 0 || target > static_cast<std::int64_t>(run.size))
        return run.size;
    return static_cast<std::size_t>(target);
}

// Whether the run may execute one more instruction, counting it; ends it with the limit's error otherwise.
bool may_continue(HandlerRun& run) {
    SkinEngine& engine = run.engine;
    if (++run.count > engine.limits.instructions_per_run) {
        run.error("script ran too long");
        return false;
    }
    DispatchGuard& guard = engine.guard;
    if (++guard.instructions > engine.limits.instructions_per_dispatch) {
        exhaust_dispatch_budget(engine, "ran past " + std::to_string(engine.limits.instructions_per_dispatch) +
                                            " instructions in one dispatch");
        return false;
    }
    if (guard.instructions % CLOCK_CHECK_INTERVAL == 0 && engine.clock->now() > guard.deadline) {
        exhaust_dispatch_budget(
            engine, "ran past " + std::to_string(engine.limits.time_per_dispatch.count()) + " ms in one dispatch");
        return false;
    }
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
// Anything that can change the budgets or disable the script (a call, a new text or object) ends the batch.
class InstructionBudget {
public:
    explicit InstructionBudget(HandlerRun& run) : m_run(run) {}
    ~InstructionBudget() { settle(); }

    // Whether the next instruction may run.
    bool take() {
        if (m_free > 0) {
            --m_free;
            return true;
        }
        settle();
        if (!may_continue(m_run))
            return false;
        m_free = m_granted = free_instructions(m_run);
        return true;
    }

    // Books the batch's instructions to the run and the dispatch, and ends the batch.
    void settle() {
        const std::uint64_t used = m_granted - m_free;
        m_run.count += used;
        m_run.engine.guard.instructions += used;
        m_granted = m_free = 0;
    }

private:
    HandlerRun& m_run;
    std::uint64_t m_free = 0;
    std::uint64_t m_granted = 0;
};

void run_loop(HandlerRun& run) {
    InstructionBudget budget(run);
    while (budget.take()) {
        if (run.pc >= run.size) {
            run.error("ran off the end of the code");
            return;
        }
        const std::size_t at = run.pc;
        const std::uint8_t byte = run.code[run.pc++];
        switch (static_cast<Opcode>(byte)) {
            // Nop (0x00): no operand
            // pops 0, pushes 0
            case Opcode::Nop:
                break;
            // PushVar (0x01): u32 variable
            // pops 0, pushes 1: the variable's value with its reference
            case Opcode::PushVar:
                push_variable(run, run.operand());
                break;
            // Pop (0x02): no operand
            // pops 1, pushes 0
            case Opcode::Pop:
                if (run.depth() > 0)
                    run.drop();
                break;
            // PopTo (0x03): u32 variable
            // pops 1, pushes 0: the value assigned to the variable
            case Opcode::PopTo:
                pop_to_variable(run, run.operand());
                break;
            // Eq, Ne, Gt, Ge, Lt, Le (0x08 to 0x0D): no operand
            // pops 2, pushes 1: Int 1 when the relation holds, else 0
            case Opcode::Eq:
            case Opcode::Ne:
            case Opcode::Gt:
            case Opcode::Ge:
            case Opcode::Lt:
            case Opcode::Le:
                compare(run, static_cast<Opcode>(byte));
                break;
            // JumpIfFalse, JumpIfTrue (0x10, 0x11): i32 offset
            // pops 1, pushes 0: jumps by the condition's jump truth
            case Opcode::JumpIfFalse:
            case Opcode::JumpIfTrue: {
                const std::uint32_t word = run.operand();
                bool truth = false;
                if (run.depth() > 0) {
                    truth = maki::jump_truth(run.top().value);
                    run.drop();
                }
                if (truth == (static_cast<Opcode>(byte) == Opcode::JumpIfTrue))
                    run.pc = relative_target(run, word);
                break;
            }
            // Jump (0x12): i32 offset
            // pops 0, pushes 0
            case Opcode::Jump:
                run.pc = relative_target(run, run.operand());
                break;
            // CallMethod (0x18): u32 method, then an optional argument-count word
            // pops the arguments and the target, pushes 1: the call's result
            case Opcode::CallMethod:
                budget.settle();
                call_method(run, CallForm::CountWord);
                break;
            // CallMethodN (0x70): u32 method, u8 argument count
            // pops the arguments and the target, pushes 1: the call's result
            case Opcode::CallMethodN:
                budget.settle();
                call_method(run, CallForm::CountByte);
                break;
            // CallFunction (0x19): i32 offset
            // pops 0, pushes 0: the return offset goes on the return stack
            case Opcode::CallFunction: {
                const std::uint32_t word = run.operand();
                if (run.returns.size() > run.engine.limits.call_depth) {
                    run.error("calls nested too deep");
                    return;
                }
                run.returns.push_back(run.pc);
                run.pc = relative_target(run, word);
                break;
            }
            // Return (0x20, 0x21): no operand
            // pops 0, pushes 0: back to the caller, or the end of the run
            case Opcode::Return:
            case Opcode::ReturnAlt:
                if (run.returns.empty())
                    return;
                run.pc = run.returns.back();
                run.returns.pop_back();
                break;
            // Complete (0x28): no operand
            // pops 0, pushes 0: no later handler of this event runs
            case Opcode::Complete:
                run.engine.complete = true;
                break;
            // Assign (0x30): no operand
            // pops 2, pushes 1: the value as stored through the target's reference
            case Opcode::Assign:
                assign(run);
                break;
            // PostInc, PostDec, PreInc, PreDec (0x38 to 0x3B): no operand
            // pops 1, pushes 1: the old value (post) or the stored one (pre)
            case Opcode::PostInc:
            case Opcode::PostDec:
            case Opcode::PreInc:
            case Opcode::PreDec:
                step(run, static_cast<Opcode>(byte));
                break;
            // Add, Sub, Mul, Div (0x40 to 0x43): no operand
            // pops 2, pushes 1: a Double, or a String when Add meets a text
            case Opcode::Add:
            case Opcode::Sub:
            case Opcode::Mul:
            case Opcode::Div:
                arithmetic(run, static_cast<Opcode>(byte));
                if (byte == static_cast<std::uint8_t>(Opcode::Add))
                    budget.settle();  // a text past its cap disables the script
                break;
            // Mod, BitAnd, BitOr, BitXor, Shl, Shr (0x44, 0x48, 0x49, 0x4D, 0x58, 0x59): no operand
            // pops 2, pushes 1: an integer result of the left operand's kind
            case Opcode::Mod:
            case Opcode::BitAnd:
            case Opcode::BitOr:
            case Opcode::BitXor:
            case Opcode::Shl:
            case Opcode::Shr:
                integer_operator(run, static_cast<Opcode>(byte));
                break;
            // Not, BitNot, Neg (0x4A, 0x4B, 0x4C): no operand
            // pops 1, pushes 1
            case Opcode::Not:
            case Opcode::BitNot:
            case Opcode::Neg:
                unary_operator(run, static_cast<Opcode>(byte));
                break;
            // LogAnd, LogOr (0x50, 0x51): no operand
            // pops 2, pushes 1: a Bool of both truths, both operands evaluated
            case Opcode::LogAnd:
            case Opcode::LogOr:
                logical_operator(run, static_cast<Opcode>(byte));
                break;
            // New (0x60): u32 class reference, or 65536 plus a variable
            // pops 0, pushes 1: the new object, or an absent one
            case Opcode::New:
                new_object(run, run.operand());
                budget.settle();  // past the object caps the script is disabled
                break;
            // Delete (0x61): no operand
            // pops 1, pushes 1: the cell as popped, after its object is deleted
            case Opcode::Delete:
                delete_object(run);
                break;
            // Member (0x68): u32 type code
            // pops 2, pushes 1: the member's value with its reference
            case Opcode::Member:
                member(run, run.operand());
                break;
            default:
                run.error("unknown opcode " + hex(byte) + " at " + hex(at));
                return;
        }
    }
}

}  // namespace

MakiValue run_handler(SkinEngine& engine, std::uint16_t script, std::uint32_t offset, std::span<const MakiValue> args) {
    // 3. The arguments, last first, so the first is on top.
    const std::size_t base = engine.value_stack.size();
    for (std::size_t i = args.size(); i-- > 0;)
        engine.value_stack.push_back({args[i], {}});
    // 4. The run's own state; it holds the code, which stays valid whatever happens to the script.
    std::shared_ptr<const std::vector<std::uint8_t>> code = engine.scripts[script].shared_code;
    HandlerRun run{engine, script, code, code->data(), code->size(), offset, base};
    run.variables = engine.scripts[script].variables.data();
    run.variable_count = engine.scripts[script].variables.size();
    const auto previous_running = engine.guard.running_script;
    engine.guard.running_script = script;
    // 5. The run loop.
    run_loop(run);
    engine.guard.running_script = previous_running;
    // 6. The result is the top cell above the base; the run's cells are released.
    MakiValue result;
    if (engine.value_stack.size() > base)
        result = engine.value_stack.back().value;
    engine.value_stack.resize(base);
    return result;
}

}  // namespace tolvex::wal::engine
