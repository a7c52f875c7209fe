/*
 * Runs one Timer method, chosen by its lower-case name, on a live timer slot; the calls just edit
 * that slot's state, and the due time set here is what the engine tick compares with its clock.
 */
#include "wal/engine/natives/timer_natives.h"

#include "wal/engine/natives/native_args.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

MakiValue maki_timer_natives(SkinEngine& engine, std::uint32_t target, std::string_view name, Args args) {
    ObjectSlot* slot = live_slot(engine, target);
    if (!slot || slot->kind != ObjectKind::Timer || name.size() < 4 || name.size() > 9)
        return MakiValue::from_int(0);
    TimerState& timer = slot->body->timer;
    if (name == "start") {
        timer.running = true;
        // Starting a timer that already runs begins a full new wait.
        timer.next_due_ms = engine.now_ms + timer.delay_ms;
        return {};
    }
    if (name == "stop") {
        timer.running = false;
        return {};
    }
    if (name == "setdelay") {
        // Zero and negative delays become 1 ms; a running timer's wait then starts over with the
        // new delay.
        timer.delay_ms = std::max(arg_int(args, 0), 1);
        if (timer.running)
            timer.next_due_ms = engine.now_ms + timer.delay_ms;
        return {};
    }
    if (name == "getdelay")
        return MakiValue::from_int(timer.delay_ms);
    if (name == "isrunning")
        return MakiValue::from_bool(timer.running ? 1 : 0);
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
