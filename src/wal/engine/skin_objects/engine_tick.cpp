/*
 * Advances everything that depends on time by one tick: timers first, then frame animations and
 * planned moves. Each group begins by collecting the ids that are due or active, and then handles
 * them one by one, since the handlers it runs may create or delete objects. An id is therefore
 * checked again before use, and records are fetched anew after steps that may have changed them.
 * The same tick time is used throughout and is published to the engine first, so natives called
 * from handlers count from it.
 */
#include "wal/engine/skin_objects/engine_tick.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/natural_size.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

namespace {

void fire_timers(SkinEngine& engine, double now) {
    // The list is fixed before the first handler runs: a timer started by a handler fires next tick at the
    // earliest.
    std::vector<std::uint32_t> due;
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        const ObjectSlot& slot = engine.objects[id];
        if (slot.kind == ObjectKind::Timer && slot.body->timer.running && slot.body->timer.next_due_ms <= now)
            due.push_back(id);
    }
    for (const std::uint32_t id : due) {
        // An earlier handler in this tick may have deleted the timer.
        ObjectSlot* slot = live_slot(engine, id);
        if (!slot || slot->kind != ObjectKind::Timer)
            continue;
        // Set before the handler runs, so a start or setdelay call inside onTimer has the last
        // word. It counts from this tick and not from the missed due time, so a late tick fires a
        // timer once instead of catching up in a burst.
        slot->body->timer.next_due_ms = now + std::max<double>(slot->body->timer.delay_ms, MIN_TIMER_PERIOD_MS);
        (void)run_maki_event(engine, id, "onTimer", {});
    }
}

// A missing parameter and one that cannot be read both give the fallback.
std::int32_t readable_or(const ParamList& params, std::string_view name, std::int32_t fallback) {
    const auto value = find_param_value(name, params);
    return value ? maki::parse_int_text(*value).value_or(fallback) : fallback;
}

void step_animation(SkinEngine& engine, std::uint32_t id, double now) {
    GuiRecord* record = gui_record(engine, id);
    // `playing` holds the time at which the next frame is due, and is empty while the animation
    // stands still. The record is used without a null check, so the caller must make sure the
    // object is live.
    if (!record->playing || *record->playing > now)
        return;
    const ParamList& params = record->params;
    std::int32_t speed = readable_or(params, "speed", 200);
    // At least 10 ms per frame, which also covers zero and negative speeds.
    speed = std::max(speed, 10);
    const std::int32_t start = readable_or(params, "start", 0);
    std::int32_t end = 0;
    if (const auto value = find_param_value("end", params); value && maki::parse_int_text(*value))
        end = *maki::parse_int_text(*value);
    else
        end = animation_frame_count(engine, id) - 1;
    // The default end is the last frame, counted from 0: eight frames give 7.
    const auto autoreplay_text = find_param_value("autoreplay", params);
    const bool autoreplay = !autoreplay_text || maki::parse_bool_text(*autoreplay_text, true);
    // An end below the start plays the frames backwards.
    const bool forwards = end >= start;
    const std::int64_t next = static_cast<std::int64_t>(record->frame) + (forwards ? 1 : -1);
    bool stopped = false;
    // With start 0 and end 3, frame 2 moves on to 3; from 3 the next would be 4, so the animation
    // starts again at 0 or, without "autoreplay", stops and stays on 3.
    if (forwards ? next <= end : next >= end) {
        record->frame = static_cast<std::int32_t>(next);
        record->playing = now + speed;
    } else if (autoreplay) {
        record->frame = start;
        record->playing = now + speed;
    } else {
        record->playing.reset();
        // Kept in a local, because the onFrame handler may delete the record before onStop is
        // raised.
        stopped = true;
    }
    mark_changed(engine, id);
    if (has_listeners(engine, id)) {
        const MakiValue args[] = {MakiValue::from_int(record->frame)};
        (void)run_maki_event(engine, id, "onFrame", args);
        if (stopped)
            (void)run_maki_event(engine, id, "onStop", {});
    }
}

// Goes the fraction `e` of the way: from 10 to 110 with 0.5 gives 60. The difference is taken as a
// double and the sum in 64 bits, so far-apart ends are clamped to the 32-bit range instead of
// overflowing.
std::int32_t eased(std::int32_t from, std::int32_t to, double e) {
    const double product = e * (static_cast<double>(to) - from);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(from) + maki::saturate_to_i32(product),
                                 std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void step_move(SkinEngine& engine, std::uint32_t id, double now) {
    GuiRecord* record = gui_record(engine, id);
    if (!record || !record->target_animation.active)
        return;
    // A copy, so the steps after set_object_rect still follow the plan this tick began with.
    const TargetAnimation move = record->target_animation;
    // The share of the time that has passed, from 0 to 1. A duration of 0 or less jumps straight
    // to the end, and a late tick does not overshoot.
    const double u = move.duration_ms <= 0.0 ? 1.0 : std::clamp((now - move.start_ms) / move.duration_ms, 0.0, 1.0);
    // A cosine ease in and out.
    const double e = (1.0 + std::sin(std::numbers::pi * u - std::numbers::pi / 2.0)) / 2.0;
    // The first four fields make up the rectangle; alpha is handled on its own below. With `u` at
    // 0, 0.25, 0.5 and 1, `e` is 0, about 0.15, 0.5 and 1.
    std::int32_t values[4];
    for (std::size_t i = 0; i < 4; ++i)
        values[i] = eased(move.start[i], move.end[i], e);
    set_object_rect(engine, id, values[0], values[1], values[2], values[3]);
    record = gui_record(engine, id);
    if (!record)
        return;
    const std::size_t alpha = static_cast<std::size_t>(TargetField::Alpha);
    // A move that leaves alpha alone must not write the parameter, or it would undo a value set in
    // the meantime.
    if (move.end[alpha] != move.start[alpha]) {
        set_gui_param(*record, "alpha", maki::format_int_text(eased(move.start[alpha], move.end[alpha], e)));
        mark_changed(engine, id);
    }
    if (u >= 1.0) {
        // Cleared before the event, so a new move started by the handler is not switched off
        // again.
        record->target_animation.active = false;
        (void)run_maki_event(engine, id, "onTargetReached", {});
    }
}

}  // namespace

void tick_skin_engine(SkinEngine& engine, double now_ms) {
    DispatchScope scope(engine);
    // 1. The clock of the timer and move natives.
    engine.now_ms = now_ms;
    // 2. Timers.
    fire_timers(engine, now_ms);
    // 3. Animations and planned moves.
    std::vector<std::uint32_t> moving;
    // Collected after the timers have run, so an animation or move started by a timer handler is
    // already stepped in this tick.
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        const ObjectSlot& slot = engine.objects[id];
        if (slot.kind == ObjectKind::Gui &&
            (slot.body->gui->target_animation.active || slot.body->gui->playing.has_value()))
            moving.push_back(id);
    }
    for (const std::uint32_t id : moving) {
        // step_animation relies on this check. step_move makes its own, since an onFrame handler
        // may have deleted the object in between.
        if (!is_live_gui(engine, id))
            continue;
        step_animation(engine, id, now_ms);
        step_move(engine, id, now_ms);
    }
}

}  // namespace tolvex::wal::engine
