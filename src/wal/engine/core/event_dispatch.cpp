#include "wal/engine/core/event_dispatch.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/handler_run.h"
#include "wal/maki/value/unicode_text.h"

#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

namespace {

// One handler run of script s for variable m on object o (the steps around the run loop).
MakiValue run_one_handler(SkinEngine& engine, std::uint16_t s, std::uint32_t m, std::uint32_t o, std::uint32_t start,
                          std::span<const MakiValue> args) {
    // 1. A variable that other variables take their type from shows the object while its handler runs.
    std::optional<MakiValue> saved;
    if (m < engine.scripts[s].variables.size() && engine.scripts[s].variables[m].type_source) {
        saved = engine.scripts[s].variables[m].value;
        engine.scripts[s].variables[m].value = MakiValue::object(o);
    }
    MakiValue result;
    // 2. The nesting limit: the run does not start past it.
    if (engine.event_depth > engine.limits.event_depth) {
        report_script_error(engine, s, "events nested too deep");
    } else {
        ++engine.event_depth;
        result = run_handler(engine, s, start, args);
        --engine.event_depth;
    }
    // 7. The variable gets its own value back, whatever the handler stored in it.
    if (saved && s < engine.scripts.size() && m < engine.scripts[s].variables.size())
        engine.scripts[s].variables[m].value = std::move(*saved);
    return result;
}

}  // namespace

MakiValue run_maki_event(SkinEngine& engine, std::uint32_t object, std::string_view event,
                         std::span<const MakiValue> args) {
    DispatchScope scope(engine);
    const ObjectSlot* slot = live_slot(engine, object);
    if (!slot)
        return {};
    if (slot->body->listeners.empty()) {
        engine.last_completed = false;
        return {};
    }
    if (engine.guard.exhausted)
        return {};
    const std::string name = maki::ascii_lower(event);
    // Listeners added or removed while the event runs do not change this dispatch.
    const std::vector<Listener> listeners = slot->body->listeners;
    const bool saved_complete = engine.complete;
    engine.complete = false;
    MakiValue result;
    std::vector<std::uint32_t> starts;
    for (const Listener& listener : listeners) {
        if (listener.script >= engine.scripts.size() || !engine.scripts[listener.script].enabled)
            continue;
        starts.clear();
        const auto& handlers = engine.scripts[listener.script].handlers;
        if (const auto found = handlers.find(listener.variable); found != handlers.end()) {
            for (const HandlerEntry& entry : found->second) {
                if (entry.event.view() == name)
                    starts.push_back(entry.start);
            }
        }
        bool stop = false;
        for (const std::uint32_t start : starts) {
            result = run_one_handler(engine, listener.script, listener.variable, object, start, args);
            if (engine.complete) {
                stop = true;
                break;
            }
        }
        if (stop)
            break;
    }
    engine.last_completed = engine.complete;
    engine.complete = saved_complete;
    return result;
}

}  // namespace tolvex::wal::engine
