#include "wal/engine/core/method_call.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/opcodes.h"
#include "wal/maki/value/shared_text.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

MakiValue call_native(SkinEngine& engine, std::uint16_t script, std::uint32_t native, std::uint32_t target,
                      std::span<const MakiValue> args) {
    const maki::NativeEntry& row = maki::class_registry().natives[native];
    if (row.is_event)
        return run_maki_event(engine, target, row.display_name, args);
    if (!engine.natives)
        return {};
    // The call's own work counts against the dispatch budget: the bytes it made (the copies of its text
    // arguments, the texts it gives, the values a list grew by), the walks it counts itself, and the time
    // it took.
    const std::uint64_t made_before = maki::bytes_made_here();
    MakiValue result = engine.natives(engine, script, row, native, target, args);
    (void)charge_work(engine, maki::bytes_made_here() - made_before);
    (void)within_dispatch_time(engine);
    return result;
}

void call_method(HandlerRun& run, const Instruction& call) {
    // 1. Operands, as decoded.
    const std::uint32_t method = call.operand;
    // 2. The binding.
    const MakiScript& script = run.engine.scripts[run.script];
    MethodBinding binding;
    if (method < script.bindings.size())
        binding = script.bindings[method];
    std::uint32_t argc = binding.bound ? binding.argc : 0;
    if (call.counted)
        argc = call.count;
    // 3. The arguments: the first popped is the first argument. The usual handful stay off the heap.
    constexpr std::uint32_t INLINE_ARGS = 8;
    std::array<MakiValue, INLINE_ARGS> inline_args;
    std::vector<MakiValue> more_args;
    std::span<MakiValue> args(inline_args.data(), std::min(argc, INLINE_ARGS));
    if (argc > INLINE_ARGS) {
        more_args.resize(argc);
        args = more_args;
    }
    for (MakiValue& arg : args)
        arg = run.pop().value;
    // 4. The target.
    const StackCell target = run.pop();
    const bool valid = target.value.is_present_object() && live_slot(run.engine, target.value.object_id());
    // 5. A call on no object gives Int 0; so does an unbound method.
    if (!valid) {
        const std::string name = method < script.methods.size() ? script.methods[method].name : std::string();
        run.error("null object called (" + name + ")");
        run.push(MakiValue::from_int(0));
        return;
    }
    if (!binding.bound) {
        run.push(MakiValue::from_int(0));
        return;
    }
    // 6. The native row; 7. the result.
    run.push(call_native(run.engine, run.script, binding.native, target.value.object_id(), args));
}

}  // namespace tolvex::wal::engine
