#include "wal/engine/core/method_call.h"

#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/natives/config_natives.h"
#include "wal/engine/natives/container_natives.h"
#include "wal/engine/natives/list_natives.h"
#include "wal/engine/natives/object_natives.h"
#include "wal/engine/natives/pledit_natives.h"
#include "wal/engine/natives/popup_natives.h"
#include "wal/engine/natives/system_natives.h"
#include "wal/engine/natives/timer_natives.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/opcodes.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace tolvex::wal::engine {

using maki::ClassId;
using maki::MakiValue;

namespace {

// The Object, Map, PlDir and Application rows are answered here.
MakiValue object_answer(const SkinEngine& engine, std::string_view name, std::uint32_t target) {
    if (name == "getclassname")
        return MakiValue::from_text(maki::class_name(engine.objects[target].class_id));
    if (name == "getid") {
        if (const GuiRecord* gui = gui_record(engine, target))
            return MakiValue::from_text(gui->id);
        if (const ContainerRecord* container = container_record(engine, target))
            return MakiValue::from_text(container->id);
        return MakiValue::from_text("");
    }
    return {};
}

}  // namespace

MakiValue call_native(SkinEngine& engine, std::uint16_t script, std::uint32_t native, std::uint32_t target,
                      std::span<const MakiValue> args) {
    const maki::NativeEntry& row = maki::class_registry().natives[native];
    if (row.is_event)
        return run_maki_event(engine, target, row.display_name, args);
    const std::string_view name = row.name;
    switch (static_cast<ClassId>(row.class_id)) {
        case ClassId::System:
            return natives::maki_system_natives(engine, script, static_cast<maki::NativeId>(native), args);
        case ClassId::Container:
            return natives::maki_container_natives(engine, target, name, args);
        case ClassId::Timer:
            return natives::maki_timer_natives(engine, target, name, args);
        case ClassId::List:
        case ClassId::BitList:
            return natives::maki_list_natives(engine, target, name, args);
        case ClassId::PopupMenu:
            return natives::maki_popup_natives(engine, target, name, args);
        case ClassId::Config:
        case ClassId::ConfigItem:
        case ClassId::ConfigAttribute:
        case ClassId::WinampConfig:
        case ClassId::WinampConfigGroup:
            return natives::maki_config_natives(engine, script, target, name, args);
        case ClassId::PlEdit:
            return natives::maki_pledit_natives(engine, name);
        case ClassId::Map:
            if (name == "getvalue" || name == "inregion")
                return MakiValue::from_int(0);
            return {};
        case ClassId::PlDir:
            if (name == "getnumitems")
                return MakiValue::from_int(0);
            if (name == "getitemname")
                return MakiValue::from_text("");
            return {};
        case ClassId::Object:
            return object_answer(engine, name, target);
        case ClassId::Application:
            if (name == "getversionstring")
                return MakiValue::from_text("5.66");
            if (name == "getversionnumber")
                return MakiValue::from_int(5066);
            return MakiValue::from_text("");
        default:
            return natives::maki_object_natives(engine, target, maki::class_name(row.class_id), name, args);
    }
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
