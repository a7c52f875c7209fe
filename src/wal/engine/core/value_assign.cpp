/*
 * Turns a script value into the kind that a variable or member declares, and stores it there. What
 * is stored is also what the caller gets back, so a script goes on with the converted value and
 * not with the one it passed. For objects the conversion can swap a wrapper group for the control
 * inside it. assign_variable also moves listener pairs from the old object to the new one, while
 * assign_through_ref chooses between a variable and a member by the reference's kind.
 */
#include "wal/engine/core/value_assign.h"

#include "framework/log/log.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_search.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/maki/value/value_reading.h"

#include <algorithm>
#include <cmath>

namespace tolvex::wal::engine {

using maki::MakiValue;
using maki::ValueKind;

namespace {

std::int32_t to_int_kind(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Float:
            return maki::saturate_to_i32(value.float_payload());
        case ValueKind::Double:
            return maki::saturate_to_i32(value.double_payload());
        default:
            return maki::value_as_int(value);
    }
}

// Wasabi:CheckBox is drawn by a group whose box is the toggle button "checkbox.toggle" (the id every
// skin's own version of the group keeps); scripts hold that box as the CheckBox.
constexpr std::string_view CHECKBOX_BOX_ID = "checkbox.toggle";

// The object's own class plays no part here, so this test widens class_is_a for one wanted class,
// CheckBox, and one box id, matched without regard to ASCII case.
bool is_checkbox_box(const SkinEngine& engine, std::uint32_t id, std::uint16_t class_id) {
    const GuiRecord* record = gui_record(engine, id);
    return record && record->kind == WidgetKind::ToggleButton &&
           class_id == maki::class_number(maki::ClassId::CheckBox) &&
           maki::ascii_equal_ignore_case(record->id, CHECKBOX_BOX_ID);
}

// The control inside a wrapper group ("embed_xui"): the Wasabi controls (Wasabi:Button, Wasabi:HSlider,
// Wasabi:CheckBox and the skins' own XUI objects) are groups around their parts, which scripts hold under
// the control's class: the embedded object when it is of that class, else the first of the group's
// objects that is (level by level, the check box's box counting as a CheckBox); none for a group that
// embeds nothing.
std::optional<std::uint32_t> embedded_control(const SkinEngine& engine, std::uint32_t id, std::uint16_t class_id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record || record->kind != WidgetKind::Group)
        return std::nullopt;
    const auto embedded = find_param_value("embed_xui", record->params);
    if (!embedded || embedded->empty())
        return std::nullopt;
    // The group itself is ruled out, since convert_to_object has already tried it and a part
    // inside it is wanted. The candidate indexes the table directly, so it must be a live id; the
    // walk below tests gui_record first.
    const auto is_wanted = [&](std::uint32_t candidate) {
        return candidate != id && (maki::class_is_a(engine.objects[candidate].class_id, class_id) ||
                                   is_checkbox_box(engine, candidate, class_id));
    };
    if (const auto control = find_object_by_id(engine, id, *embedded, std::nullopt); control && is_wanted(*control))
        return control;
    std::vector<std::uint32_t> level = record->children;
    // All objects of one level are tried before any of the next, so a match among the children
    // wins over one among the grandchildren. No chain of distinct objects is longer than the
    // table, so the depth bound loses nothing and ends the walk if child links ever form a loop.
    for (std::size_t depth = 0; !level.empty() && depth < engine.objects.size(); ++depth) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t child : level) {
            const GuiRecord* child_record = gui_record(engine, child);
            if (!child_record)
                continue;
            if (is_wanted(child))
                return child;
            next.insert(next.end(), child_record->children.begin(), child_record->children.end());
        }
        level = std::move(next);
    }
    return std::nullopt;
}

MakiValue convert_to_object(const SkinEngine& engine, const MakiValue& value, std::uint16_t class_id) {
    if (!value.is_present_object())
        return MakiValue::absent_object();
    // An id whose slot is free or outside the table becomes an absent reference, so it is not
    // stored.
    const ObjectSlot* slot = live_slot(engine, value.object_id());
    if (!slot)
        return MakiValue::absent_object();
    // Class 0 takes a live object of whatever class.
    if (class_id == 0 || maki::class_is_a(slot->class_id, class_id) ||
        is_checkbox_box(engine, value.object_id(), class_id))
        return MakiValue::object(value.object_id());
    // The id changes here: when group 7 embeds button 9 and is assigned to a button variable, 9 is
    // stored, and later comparisons and listeners work on 9.
    if (const auto control = embedded_control(engine, value.object_id(), class_id))
        return MakiValue::object(*control);
    // The level is asked first so that the text is built only when it will be logged.
    if (framework::log::enabled(framework::log::Level::Debug, ENGINE_LOG_TARGET)) {
        framework::log::debug(ENGINE_LOG_TARGET, "maki: a " + std::string(maki::class_name(slot->class_id)) +
                                                     " assigned to a " + std::string(maki::class_name(class_id)) +
                                                     " variable");
    }
    return MakiValue::absent_object();
}

}  // namespace

MakiValue convert_value(const SkinEngine& engine, MakiValue value, std::uint16_t kind, std::uint16_t class_id) {
    // Kinds 1 to 6 are Int, Float, Double, Bool, String and Object; other numbers, 0 included, let
    // the value through unchanged. The class matters for kind 6 alone.
    switch (kind) {
        case 1:
            return MakiValue::from_int(to_int_kind(value));
        case 2:
            return MakiValue::from_float(static_cast<float>(maki::value_as_double(value)));
        case 3:
            return MakiValue::from_double(maki::value_as_double(value));
        case 4:
            return MakiValue::from_bool(maki::value_truthy(value) ? 1 : 0);
        case 5:
            if (value.is(ValueKind::String))
                return value;
            return MakiValue::from_text(maki::value_to_text(value));
        case 6:
            return convert_to_object(engine, value, class_id);
        default:
            return value;
    }
}

MakiValue assign_variable(SkinEngine& engine, std::uint16_t s, std::uint32_t m, MakiValue value) {
    if (s >= engine.scripts.size() || m >= engine.scripts[s].variables.size())
        return MakiValue::null();
    {
        // A value of the variable's own plain kind needs no conversion and no listener bookkeeping.
        VariableSlot& var = engine.scripts[s].variables[m];
        // Kind 6 is left out even when the value is an object, because its class must be checked
        // and its listeners moved.
        if (var.declared >= 1 && var.declared <= 5 && var.declared == maki::kind_tag(value.kind())) {
            var.value = value;
            return value;
        }
    }
    MakiValue converted;
    {
        const VariableSlot& var = engine.scripts[s].variables[m];
        converted = convert_value(engine, std::move(value), var.declared, var.class_id);
    }
    VariableSlot& var = engine.scripts[s].variables[m];
    // Other variables, those with type_source set among them, skip the listener work and go
    // straight to the store at the end.
    if (var.declared == 6 && var.flag1 && !var.type_source) {
        // The old value has to be read before that store, as its object is the one that loses this
        // variable's pair.
        const bool old_present = var.value.is_present_object();
        const std::uint32_t old_id = var.value.object_id();
        const bool new_present = converted.is_present_object();
        const std::uint32_t new_id = converted.object_id();
        // Assigning the same object again leaves the lists alone; removing and adding the pair
        // would move it to the end of the list.
        if (!(old_present && new_present && old_id == new_id)) {
            const Listener self{s, m};
            if (old_present) {
                if (ObjectSlot* slot = live_slot(engine, old_id))
                    std::erase(slot->body->listeners, self);
            }
            if (new_present) {
                // The chain: this variable, then up to 16 variables that its declared type names in turn.
                std::vector<Listener> chain{self};
                const std::vector<VariableSlot>& vars = engine.scripts[s].variables;
                std::uint32_t visit = m;
                // If variable 3 takes its type from 5, and 5 from 8, which names none, the chain
                // is 3, 5, 8. The limit of 17 pairs also ends the walk when the type names lead
                // back to an earlier variable.
                while (chain.size() < 17 && vars[visit].from_variable) {
                    const std::uint32_t next = vars[visit].type_variable;
                    chain.push_back({s, next});
                    if (next >= vars.size())
                        break;
                    visit = next;
                }
                if (ObjectSlot* slot = live_slot(engine, new_id)) {
                    for (const Listener& pair : chain) {
                        // A pair already present keeps its place, so the list gains no duplicates.
                        if (std::find(slot->body->listeners.begin(), slot->body->listeners.end(), pair) ==
                            slot->body->listeners.end())
                            slot->body->listeners.push_back(pair);
                    }
                }
            }
        }
    }
    engine.scripts[s].variables[m].value = converted;
    return converted;
}

MakiValue assign_through_ref(SkinEngine& engine, const ValueRef& ref, MakiValue value) {
    switch (ref.kind) {
        case RefKind::None:
            // A value without a reference has nowhere to go: nothing is stored and it comes back
            // unconverted.
            return value;
        case RefKind::Variable:
            return assign_variable(engine, ref.script, ref.index, std::move(value));
        case RefKind::Member: {
            MakiValue converted = convert_value(engine, std::move(value), ref.member_kind, ref.member_class);
            // A member comes into being at its first assignment. It is found by script and name
            // together, so two scripts can use one name on the same object without sharing the
            // value. If the object is gone nothing is stored, yet the converted value is still
            // returned.
            if (ObjectSlot* slot = live_slot(engine, ref.index)) {
                for (Member& member : slot->body->members) {
                    if (member.script == ref.script && member.name.equals(ref.member_name)) {
                        member.value = converted;
                        return converted;
                    }
                }
                slot->body->members.push_back({ref.member_name, ref.script, converted});
            }
            return converted;
        }
    }
    return value;
}

}  // namespace tolvex::wal::engine
