/*
 * Turns a click on a skin object into its effects, on a path chosen by widget kind. For a button,
 * click_button first raises the script's click event, then changes the built-in state, then
 * performs the action. A time display and a visualiser change their state directly, on a left
 * click alone. Because scripts run between the steps of a button click, click_button holds on to
 * the object's id and fetches the record again after the events.
 */
#include "wal/engine/skin_objects/activation.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/standard_actions.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

namespace {

void click_button(SkinEngine& engine, std::uint32_t id, MouseButton button) {
    const bool right = button == MouseButton::Right;
    // 1. The click event.
    (void)run_maki_event(engine, id, right ? "onRightClick" : "onLeftClick", {});
    GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    // 2. How the button behaves.
    const auto autotoggle_text = find_param_value("autotoggle", record->params);
    // A missing "autotoggle" counts as on.
    const bool autotoggle = !autotoggle_text || maki::parse_bool_text(*autotoggle_text, true);
    std::int32_t nstates = 2;
    if (const auto text = find_param_value("nstates", record->params)) {
        const auto number = maki::parse_int_text(*text);
        // Missing or unreadable text gives 2 and anything below 2 gives 1, so the remainder taken
        // in step 4 never divides by 0. With 1 the button stays in state 0.
        nstates = !number ? 2 : (*number < 2 ? 1 : *number);
    }
    // 3. A toggle button flips.
    if (!right && record->kind == WidgetKind::ToggleButton && autotoggle) {
        // Flipped before the events, so a handler that asks already sees the new state. Both
        // events get the same argument, built once: onActivate reports this flip even if an
        // onToggle handler changes the button again.
        record->activated = !record->activated;
        mark_changed(engine, id);
        const MakiValue args[] = {MakiValue::from_bool(record->activated ? 1 : 0)};
        (void)run_maki_event(engine, id, "onToggle", args);
        (void)run_maki_event(engine, id, "onActivate", args);
    }
    // 4. An n-states button steps.
    record = gui_record(engine, id);
    if (record && !right && record->kind == WidgetKind::NStatesButton) {
        // Cycles through the states: with nstates 3 it goes 0, 1, 2, 0. The sum is taken in 64
        // bits, so a large stored state cannot overflow.
        record->nstates_state =
            static_cast<std::int32_t>((static_cast<std::int64_t>(record->nstates_state) + 1) % nstates);
        // Every state but 0 counts as activated.
        record->activated = record->nstates_state != 0;
        ++record->change_counter;
        mark_changed(engine, id);
    }
    // 5. The action.
    record = gui_record(engine, id);
    if (!record)
        return;
    // Copied into strings of their own, because the scripts run below may change or delete the
    // object whose parameters they come from.
    const std::string action(find_param_value("action", record->params).value_or(""));
    std::string param(find_param_value("param", record->params).value_or(""));
    // A right click without a "param" passes "1", which lets the action tell it from a left click.
    if (param.empty())
        param = right ? "1" : "";
    // 6. An action target gets onAction instead of the standard action.
    if (const auto target = find_param_value("action_target", record->params); target && !target->empty()) {
        if (const auto found = find_object_upward(engine, id, *target)) {
            // The action and its parameter come first, then four zeros, and the clicked object
            // last, so the target can tell who sent it.
            const MakiValue args[] = {MakiValue::from_text(action), MakiValue::from_text(param), MakiValue::from_int(0),
                                      MakiValue::from_int(0),       MakiValue::from_int(0),      MakiValue::from_int(0),
                                      MakiValue::object(id)};
            (void)run_maki_event(engine, *found, "onAction", args);
        }
        // Also reached when no object of that name is found: the standard action is no fallback
        // for a missing target.
        return;
    }
    // 7. The standard action; a right click never switches layouts.
    if (action.empty() || (right && maki::ascii_equal_ignore_case(action, "switch")))
        return;
    run_standard_action(engine, id, action, param);
}

}  // namespace

void activate_object(SkinEngine& engine, std::uint32_t id, MouseButton button) {
    DispatchScope scope(engine);
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    switch (record->kind) {
        case WidgetKind::Button:
        case WidgetKind::ToggleButton:
        case WidgetKind::NStatesButton:
            click_button(engine, id, button);
            return;
        case WidgetKind::Text: {
            if (button != MouseButton::Left)
                return;
            const std::string display = maki::ascii_lower(find_param_value("display", record->params).value_or(""));
            // Other texts ignore the click, and "nograb" switches it off for a time display too.
            if (display != "time" || attr_bool(record->params, "nograb"))
                return;
            std::string& stored = engine.script_store["time_remaining"];
            // Anything but "1", an entry not set yet included, becomes "1".
            stored = stored == "1" ? "0" : "1";
            engine.store_dirty = true;
            // The setting is shared through the script store, so other time displays change along
            // with the clicked one.
            mark_text_objects_changed(engine);
            return;
        }
        case WidgetKind::Vis: {
            if (button != MouseButton::Left)
                return;
            GuiRecord& vis = *gui_record(engine, id);
            // Steps through modes 0, 1 and 2 and back to 0, with the sum in 64 bits against
            // overflow.
            vis.mode = static_cast<std::int32_t>((static_cast<std::int64_t>(vis.mode) + 1) % 3);
            mark_changed(engine, id);
            return;
        }
        default:
            return;
    }
}

void mark_text_objects_changed(SkinEngine& engine) {
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        const GuiRecord* record = gui_record(engine, id);
        if (record && record->kind == WidgetKind::Text)
            mark_changed(engine, id);
    }
}

}  // namespace tolvex::wal::engine
