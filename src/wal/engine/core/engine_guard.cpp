/*
 * Meters and bounds what scripts do during one outside call. The outermost DispatchScope resets
 * the counters and sets the deadline; charged work and clock readings are then compared with them,
 * and passing either sets guard.exhausted until that scope closes. The checks on texts, lists and
 * the store end in cap_reached instead. Both paths disable the script in guard.running_script, if
 * there is one, and the run loop sees this at its next full check.
 */
#include "wal/engine/core/engine_guard.h"

#include "framework/log/log.h"

#include <algorithm>

namespace tolvex::wal::engine {

DispatchScope::DispatchScope(SkinEngine& engine) : m_engine(engine) {
    // Nested scopes only raise the depth, so an event raised inside a handler spends the budget
    // already open instead of getting a fresh one.
    if (m_engine.guard.depth++ == 0) {
        check_engine_invariants(m_engine);
        m_engine.guard.instructions = 0;
        m_engine.guard.work_carry = 0;
        m_engine.guard.exhausted = false;
        m_engine.guard.deadline = m_engine.clock->now() + m_engine.limits.time_per_dispatch;
    }
}

DispatchScope::~DispatchScope() {
    if (--m_engine.guard.depth == 0) {
        // Cleared only when the outermost scope ends: clearing it in a nested one would let the
        // outer handlers run on after the budget ran out.
        m_engine.guard.exhausted = false;
        check_engine_invariants(m_engine);
    }
}

void report_script_error(SkinEngine& engine, std::uint16_t script, std::string_view message) {
    // A script can fail millions of times in a loop: skip the text when nobody keeps or reads it.
    const bool keep = engine.errors.size() < engine.limits.kept_errors;
    if (!keep && !framework::log::enabled(framework::log::Level::Debug, ENGINE_LOG_TARGET))
        return;
    std::string text = script < engine.scripts.size() ? engine.scripts[script].name : std::string();
    text += ": ";
    text += message;
    framework::log::debug(ENGINE_LOG_TARGET, "maki: " + text);
    if (keep)
        engine.errors.push_back(std::move(text));
}

void report_engine_error(SkinEngine& engine, std::string_view message) {
    std::string text = "engine: " + std::string(message);
    framework::log::error(ENGINE_LOG_TARGET, "maki: " + text);
    if (engine.errors.size() < engine.limits.kept_errors)
        engine.errors.push_back(std::move(text));
}

void disable_script(SkinEngine& engine, std::uint16_t script, std::string_view reason) {
    if (script >= engine.scripts.size() || !engine.scripts[script].enabled)
        return;
    engine.scripts[script].enabled = false;
    const std::string message = "script disabled: " + std::string(reason);
    framework::log::error(ENGINE_LOG_TARGET, "maki: " + engine.scripts[script].name + ": " + message);
    // The log line above is written even when the list is full; only the kept copy is bounded.
    if (engine.errors.size() < engine.limits.kept_errors)
        engine.errors.push_back(engine.scripts[script].name + ": " + message);
}

void exhaust_dispatch_budget(SkinEngine& engine, std::string_view reason) {
    engine.guard.exhausted = true;
    // This is the innermost run, since run_handler sets running_script and restores the previous
    // one afterwards. Scripts further out stay enabled, though their runs also end while exhausted
    // is set.
    if (engine.guard.running_script)
        disable_script(engine, *engine.guard.running_script, reason);
}

void dispatch_instructions_ran_out(SkinEngine& engine) {
    exhaust_dispatch_budget(engine, "ran past " + std::to_string(engine.limits.instructions_per_dispatch) +
                                        " instructions in one dispatch");
}

void dispatch_time_ran_out(SkinEngine& engine) {
    exhaust_dispatch_budget(
        engine, "ran past " + std::to_string(engine.limits.time_per_dispatch.count()) + " ms in one dispatch");
}

bool charge_work(SkinEngine& engine, std::uint64_t bytes) {
    DispatchGuard& guard = engine.guard;
    if (guard.depth == 0)
        return true;
    // The part below one instruction is carried to the next charge, so many small calls add up.
    const std::uint64_t total = guard.work_carry + bytes;
    // With 16 bytes per instruction, a carry of 10 and a charge of 30 make 40: two instructions
    // are counted and 8 bytes are carried on.
    guard.work_carry = total % WORK_BYTES_PER_INSTRUCTION;
    const std::uint64_t instructions = total / WORK_BYTES_PER_INSTRUCTION;
    if (instructions > 0) {
        const std::uint64_t limit = engine.limits.instructions_per_dispatch;
        // Only the charge that crosses the limit reports it; otherwise each later charge in the
        // dispatch would disable whichever script was running by then.
        const bool was_within = guard.instructions <= limit;
        guard.instructions += instructions;
        if (was_within && guard.instructions > limit)
            dispatch_instructions_ran_out(engine);
    }
    return !guard.exhausted;
}

std::uint64_t text_work(const maki::MakiValue& value) {
    return value.is(maki::ValueKind::String) ? value.text().size() : 0;
}

bool within_dispatch_time(SkinEngine& engine) {
    DispatchGuard& guard = engine.guard;
    // With no scope open, the deadline belongs to no current dispatch and must not be compared.
    if (guard.depth == 0)
        return true;
    if (!guard.exhausted && engine.clock->now() > guard.deadline)
        dispatch_time_ran_out(engine);
    return !guard.exhausted;
}

void cap_reached(SkinEngine& engine, EngineCap cap, std::string_view reason) {
    if (engine.guard.running_script) {
        disable_script(engine, *engine.guard.running_script, reason);
        return;
    }
    // Without a running script (the skin's own builders), the caller stops; record the first such error.
    const std::uint32_t bit = std::uint32_t{1} << static_cast<unsigned>(cap);
    // Each cap has its own bit, so StoreBytes, numbered 3, uses the value 8 and does not silence
    // the others.
    if ((engine.reported_caps & bit) != 0)
        return;
    engine.reported_caps |= bit;
    report_engine_error(engine, reason);
}

std::optional<maki::MakiValue> checked_text_value(SkinEngine& engine, std::string text) {
    if (text.size() > engine.limits.text_bytes) {
        cap_reached(engine, EngineCap::TextBytes,
                    "a text longer than " + std::to_string(engine.limits.text_bytes) + " bytes");
        return std::nullopt;
    }
    return maki::MakiValue::from_text(text);
}

bool resize_list_values(SkinEngine& engine, std::uint64_t from, std::uint64_t to) {
    // The counts are unsigned: a shrink from 10 to 4 takes off 6, and the min stops the total at 0
    // instead of letting it wrap.
    if (to <= from) {
        engine.list_values -= std::min<std::uint64_t>(from - to, engine.list_values);
        return true;
    }
    if (to > engine.limits.list_values) {
        cap_reached(engine, EngineCap::ListValues,
                    "a list longer than " + std::to_string(engine.limits.list_values) + " values");
        return false;
    }
    // Only the growth is added: with 3,999,990 values counted and a cap of 4,000,000, going from 5
    // to 20 would make 4,000,005 and is refused.
    if (engine.list_values + (to - from) > engine.limits.all_list_values) {
        cap_reached(engine, EngineCap::AllListValues,
                    "lists holding more than " + std::to_string(engine.limits.all_list_values) + " values");
        return false;
    }
    engine.list_values += to - from;
    maki::add_bytes_made_here((to - from) * sizeof(maki::MakiValue));
    return true;
}

bool store_text(SkinEngine& engine, std::string key, std::string value) {
    // The first store adds up the whole map; later ones adjust that total, so code that changes
    // script_store elsewhere must clear store_bytes_known.
    if (!engine.store_bytes_known) {
        engine.store_bytes = 0;
        for (const auto& [stored_key, stored_value] : engine.script_store)
            engine.store_bytes += stored_key.size() + stored_value.size();
        engine.store_bytes_known = true;
    }
    const auto found = engine.script_store.find(key);
    // A replaced entry gives back its key as well as its value, because the key is added again
    // below: "vol" going from "100" to "75" takes off 6 bytes and adds 5.
    const std::size_t old_size = found == engine.script_store.end() ? 0 : key.size() + found->second.size();
    const std::size_t new_total =
        engine.store_bytes - std::min(old_size, engine.store_bytes) + key.size() + value.size();
    if (new_total > engine.limits.store_bytes) {
        cap_reached(engine, EngineCap::StoreBytes,
                    "stored values past " + std::to_string(engine.limits.store_bytes) + " bytes");
        return false;
    }
    engine.store_bytes = new_total;
    engine.script_store[std::move(key)] = std::move(value);
    engine.store_dirty = true;
    return true;
}

}  // namespace tolvex::wal::engine
