#include "wal/engine/core/value_instructions.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/core/value_assign.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/maki/value/value_reading.h"

#include <algorithm>

namespace tolvex::wal::engine {

using maki::MakiValue;
using maki::Opcode;
using maki::ValueKind;
using maki::ValueOrder;

void push_variable(HandlerRun& run, std::uint32_t m) {
    const MakiScript& script = run.engine.scripts[run.script];
    MakiValue value = m < script.variables.size() ? script.variables[m].value : MakiValue();
    run.push_cell({std::move(value), ValueRef::variable(run.script, m)});
}

void pop_to_variable(HandlerRun& run, std::uint32_t m) {
    StackCell cell = run.pop();
    (void)assign_variable(run.engine, run.script, m, std::move(cell.value));
}

namespace {

bool values_equal(const MakiValue& a, const MakiValue& b) {
    if (a.is(ValueKind::Null)) {
        if (b.is(ValueKind::Null))
            return true;
        if (b.is(ValueKind::Int))
            return b.int_payload() == 0;
        if (b.is(ValueKind::Object))
            return !b.is_present_object();
        return false;
    }
    if (a.is(ValueKind::Object)) {
        if (b.is(ValueKind::Null))
            return !a.is_present_object();
        if (b.is(ValueKind::Int))
            return b.int_payload() == 0 && !a.is_present_object();
        if (b.is(ValueKind::Object)) {
            if (!a.is_present_object() || !b.is_present_object())
                return a.is_present_object() == b.is_present_object();
            return a.object_id() == b.object_id();
        }
        return false;
    }
    return maki::compare_values(a, b) == ValueOrder::Equal;
}

}  // namespace

void compare(HandlerRun& run, Opcode op) {
    const StackCell b = run.pop();
    const StackCell a = run.pop();
    bool holds = false;
    if (op == Opcode::Eq) {
        holds = values_equal(a.value, b.value);
    } else if (op == Opcode::Ne) {
        if (a.value.is(ValueKind::String) && b.value.is(ValueKind::String))
            holds = maki::compare_values(a.value, b.value) != ValueOrder::Equal;
        else
            holds = !values_equal(a.value, b.value);
    } else {
        const ValueOrder order = maki::compare_values(a.value, b.value);
        if (order != ValueOrder::Unordered) {
            switch (op) {
                case Opcode::Gt:
                    holds = order == ValueOrder::Greater;
                    break;
                case Opcode::Ge:
                    holds = order != ValueOrder::Less;
                    break;
                case Opcode::Lt:
                    holds = order == ValueOrder::Less;
                    break;
                default:
                    holds = order != ValueOrder::Greater;
                    break;
            }
        }
    }
    run.push(MakiValue::from_int(holds ? 1 : 0));
}

void assign(HandlerRun& run) {
    StackCell value = run.pop();
    StackCell target = run.pop();
    run.push(assign_through_ref(run.engine, target.ref, std::move(value.value)));
}

void step(HandlerRun& run, Opcode op) {
    StackCell target = run.pop();
    const bool up = op == Opcode::PostInc || op == Opcode::PreInc;
    const MakiValue& a = target.value;
    MakiValue next;
    switch (a.kind()) {
        case ValueKind::Int: {
            const auto bits = static_cast<std::uint32_t>(a.int_payload()) + (up ? 1u : 0xFFFFFFFFu);
            next = MakiValue::from_int(static_cast<std::int32_t>(bits));
            break;
        }
        case ValueKind::Float:
            next = MakiValue::from_float(a.float_payload() + (up ? 1.0f : -1.0f));
            break;
        case ValueKind::Double:
            next = MakiValue::from_double(a.double_payload() + (up ? 1.0 : -1.0));
            break;
        case ValueKind::Bool:
            next = MakiValue::from_bool(up ? 1 : 0);
            break;
        default:
            run.error("increment of a non-number");
            next = a;
            break;
    }
    MakiValue stored = assign_through_ref(run.engine, target.ref, std::move(next));
    if (op == Opcode::PreInc || op == Opcode::PreDec)
        run.push(std::move(stored));
    else
        run.push(std::move(target.value));
}

void arithmetic(HandlerRun& run, Opcode op) {
    const StackCell b = run.pop();
    const StackCell a = run.pop();
    if (op == Opcode::Add && (b.value.is(ValueKind::String) || a.value.is(ValueKind::String))) {
        std::string text = b.value.is(ValueKind::String) ? maki::value_to_text(a.value) : std::string(a.value.text());
        if (b.value.is(ValueKind::String))
            text += b.value.text();
        else
            text += maki::value_to_text(b.value);
        auto value = checked_text_value(run.engine, std::move(text));
        run.push(value ? std::move(*value) : MakiValue());
        return;
    }
    const double x = maki::value_as_double(a.value);
    const double y = maki::value_as_double(b.value);
    switch (op) {
        case Opcode::Add:
            run.push(MakiValue::from_double(x + y));
            break;
        case Opcode::Sub:
            run.push(MakiValue::from_double(x - y));
            break;
        case Opcode::Mul:
            run.push(MakiValue::from_double(x * y));
            break;
        default:
            if (y == 0.0) {
                run.error("division by zero");
                run.push(MakiValue::from_double(0.0));
            } else {
                run.push(MakiValue::from_double(x / y));
            }
            break;
    }
}

namespace {

// An integer result takes the kind of the left operand as it was popped.
MakiValue integer_result(const MakiValue& a, std::int32_t r) {
    switch (a.kind()) {
        case ValueKind::Float:
            return MakiValue::from_float(static_cast<float>(r));
        case ValueKind::Double:
            return MakiValue::from_double(r);
        case ValueKind::Bool:
            return MakiValue::from_bool(r);
        default:
            return MakiValue::from_int(r);
    }
}

}  // namespace

void integer_operator(HandlerRun& run, Opcode op) {
    const StackCell b = run.pop();
    const StackCell a = run.pop();
    const std::int32_t x = maki::value_as_int(a.value);
    const std::int32_t y = maki::value_as_int(b.value);
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    std::int32_t r = 0;
    switch (op) {
        case Opcode::Mod:
            if (y == 0)
                run.error("modulo by zero");
            else if (y != -1)
                r = x % y;
            break;
        case Opcode::BitAnd:
            r = static_cast<std::int32_t>(ux & uy);
            break;
        case Opcode::BitOr:
            r = static_cast<std::int32_t>(ux | uy);
            break;
        case Opcode::BitXor:
            r = static_cast<std::int32_t>(ux ^ uy);
            break;
        case Opcode::Shl:
            r = static_cast<std::int32_t>(ux << (uy & 31));
            break;
        default:
            r = x >> (uy & 31);
            break;
    }
    run.push(integer_result(a.value, r));
}

void unary_operator(HandlerRun& run, Opcode op) {
    StackCell cell = run.pop();
    const MakiValue& a = cell.value;
    if (op == Opcode::Not) {
        bool result = false;
        if (a.is(ValueKind::String))
            result = a.text().empty();
        else if (a.is(ValueKind::Object))
            result = !a.is_present_object();
        else
            result = !maki::value_truthy(a);
        run.push(MakiValue::from_bool(result ? 1 : 0));
        return;
    }
    if (op == Opcode::BitNot) {
        run.push(integer_result(a, static_cast<std::int32_t>(~static_cast<std::uint32_t>(maki::value_as_int(a)))));
        return;
    }
    switch (a.kind()) {
        case ValueKind::Int:
            run.push(MakiValue::from_int(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a.int_payload()))));
            break;
        case ValueKind::Float:
            run.push(MakiValue::from_float(-a.float_payload()));
            break;
        case ValueKind::Double:
            run.push(MakiValue::from_double(-a.double_payload()));
            break;
        case ValueKind::Bool:
            run.push(std::move(cell.value));
            break;
        default:
            run.error("negation of a non-number");
            run.push(std::move(cell.value));
            break;
    }
}

void logical_operator(HandlerRun& run, Opcode op) {
    const StackCell b = run.pop();
    const StackCell a = run.pop();
    const bool x = maki::value_truthy(a.value);
    const bool y = maki::value_truthy(b.value);
    run.push(MakiValue::from_bool((op == Opcode::LogAnd ? (x && y) : (x || y)) ? 1 : 0));
}

namespace {

std::uint16_t class_of_reference(const MakiScript& script, std::uint32_t reference) {
    const std::uint32_t index =
        (reference >= maki::FIRST_CLASS_TYPE && script.version >= 22) ? reference - maki::FIRST_CLASS_TYPE : reference;
    return index < script.class_map.size() ? script.class_map[index] : 0;
}

}  // namespace

void new_object(HandlerRun& run, std::uint32_t reference) {
    const MakiScript& script = run.engine.scripts[run.script];
    std::uint16_t class_id = 0;
    if (reference > 0xFFFF) {
        const std::uint32_t m = reference - maki::TYPE_FROM_VARIABLE;
        if (m < script.variables.size() && script.variables[m].declared == 6)
            class_id = script.variables[m].class_id;
    } else {
        class_id = class_of_reference(script, reference);
    }
    const auto made = new_script_object(run.engine, run.script, class_id);
    run.push(made ? MakiValue::object(*made) : MakiValue::absent_object());
}

void delete_object(HandlerRun& run) {
    StackCell cell = run.pop();
    std::uint16_t kind = 0;
    std::uint16_t class_id = 0;
    if (cell.ref.kind == RefKind::Variable) {
        if (cell.ref.script < run.engine.scripts.size() &&
            cell.ref.index < run.engine.scripts[cell.ref.script].variables.size()) {
            const VariableSlot& var = run.engine.scripts[cell.ref.script].variables[cell.ref.index];
            kind = var.declared;
            class_id = var.class_id;
        }
    } else if (cell.ref.kind == RefKind::Member) {
        kind = cell.ref.member_kind;
        class_id = cell.ref.member_class;
    }
    if (kind == 6 && script_creatable(class_id) && cell.value.is_present_object()) {
        const std::uint32_t x = cell.value.object_id();
        (void)assign_through_ref(run.engine, cell.ref, MakiValue::absent_object());
        for (MakiScript& script : run.engine.scripts)
            std::erase(script.owned_objects, x);
        delete_script_object(run.engine, x);
    }
    run.push_cell(std::move(cell));
}

namespace {

MakiValue default_of_kind(std::uint16_t kind) {
    switch (kind) {
        case 1:
            return MakiValue::from_int(0);
        case 2:
            return MakiValue::from_float(0.0f);
        case 3:
            return MakiValue::from_double(0.0);
        case 4:
            return MakiValue::from_bool(0);
        case 5:
            return MakiValue::from_text("");
        case 6:
            return MakiValue::absent_object();
        default:
            return {};
    }
}

}  // namespace

void member(HandlerRun& run, std::uint32_t k) {
    const MakiScript& script = run.engine.scripts[run.script];
    std::uint16_t kind = 0;
    std::uint16_t class_id = 0;
    if (k >= 2 && k <= 6) {
        kind = static_cast<std::uint16_t>(k - 1);
    } else if (k >= maki::FIRST_CLASS_TYPE) {
        kind = 6;
        const std::uint32_t index = script.version >= 22 ? k - maki::FIRST_CLASS_TYPE : k;
        class_id = index < script.class_map.size() ? script.class_map[index] : 0;
    }
    const StackCell name_cell = run.pop();
    maki::SharedText name(maki::ascii_lower(maki::value_to_text(name_cell.value)));
    const StackCell object = run.pop();
    const ObjectSlot* slot =
        object.value.is_present_object() ? live_slot(run.engine, object.value.object_id()) : nullptr;
    if (!slot) {
        run.error("member of a null object");
        run.push(default_of_kind(kind));
        return;
    }
    ValueRef ref{RefKind::Member, run.script, object.value.object_id(), kind, class_id, name};
    for (const Member& entry : slot->body->members) {
        if (entry.script == run.script && entry.name.equals(name)) {
            run.push_cell({entry.value, std::move(ref)});
            return;
        }
    }
    run.push_cell({default_of_kind(kind), std::move(ref)});
}

}  // namespace tolvex::wal::engine
