/*
 * Carries out the instructions that work on values: stores, comparisons, arithmetic, bit and logic
 * operators, creating and deleting objects, and member access. Operands come from the run's value
 * stack and results go back to it. A cell holds a value and, when it stands for a variable or
 * member, a reference, through which assign, step and delete_object write by way of
 * assign_through_ref. Operators work in place when the cells belong to the run, and otherwise pop
 * and push with the same outcome. A bad operand, such as a zero divisor, is reported through
 * run.error and still gives a result, so the stack keeps its balance.
 */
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

// The popped cell's own reference is not used. An index past the script's variables stores
// nothing, but the cell is gone from the stack all the same.
void pop_to_variable(HandlerRun& run, std::uint32_t m) {
    StackCell cell = run.pop();
    (void)assign_variable(run.engine, run.script, m, std::move(cell.value));
}

namespace {

bool values_equal(const MakiValue& a, const MakiValue& b) {
    // With Null or an object on the left, Null, an absent object and the integer 0 count as equal,
    // while an empty string or 0.0 does not. Other left operands go to compare_values, whatever
    // stands on the right.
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
            // Ids are compared only when both objects are present; two absent ones are equal, and
            // an absent one never equals a present one.
            if (!a.is_present_object() || !b.is_present_object())
                return a.is_present_object() == b.is_present_object();
            return a.object_id() == b.object_id();
        }
        return false;
    }
    return maki::compare_values(a, b) == ValueOrder::Equal;
}

// Pops b, pops a and pushes f(a, b): in place on the two top cells when both belong to the run.
template <typename Function>
void binary(HandlerRun& run, Function f) {
    // The left operand was pushed first and lies deeper: for 7 - 2, top(1) is 7 and top(0) is 2.
    // The result is worked out before the drop because f reads both cells by reference.
    if (run.depth() >= 2) {
        MakiValue result = f(run.top(1).value, run.top(0).value);
        run.drop();
        run.replace_top(std::move(result));
        return;
    }
    const StackCell b = run.pop();
    const StackCell a = run.pop();
    run.push(f(a.value, b.value));
}

// Pops a and pushes f(a), in place when the cell belongs to the run.
template <typename Function>
void unary(HandlerRun& run, Function f) {
    if (run.depth() >= 1) {
        run.replace_top(f(run.top().value));
        return;
    }
    const StackCell a = run.pop();
    run.push(f(a.value));
}

bool relation_holds(Opcode op, const MakiValue& a, const MakiValue& b) {
    if (a.is(ValueKind::Int) && b.is(ValueKind::Int)) {
        const std::int32_t x = a.int_payload();
        const std::int32_t y = b.int_payload();
        switch (op) {
            case Opcode::Eq:
                return x == y;
            case Opcode::Ne:
                return x != y;
            case Opcode::Gt:
                return x > y;
            case Opcode::Ge:
                return x >= y;
            case Opcode::Lt:
                return x < y;
            default:
                return x <= y;
        }
    }
    if (op == Opcode::Eq)
        return values_equal(a, b);
    // Ne is the opposite of Eq, so two strings that compare_values does not find equal satisfy it,
    // whichever way they are ordered.
    if (op == Opcode::Ne) {
        if (a.is(ValueKind::String) && b.is(ValueKind::String))
            return maki::compare_values(a, b) != ValueOrder::Equal;
        return !values_equal(a, b);
    }
    const ValueOrder order = maki::compare_values(a, b);
    // Without this test an unordered pair would satisfy Ge and Le, which are worked out below as
    // "not less" and "not greater".
    if (order == ValueOrder::Unordered)
        return false;
    switch (op) {
        case Opcode::Gt:
            return order == ValueOrder::Greater;
        case Opcode::Ge:
            return order != ValueOrder::Less;
        case Opcode::Lt:
            return order == ValueOrder::Less;
        default:
            return order != ValueOrder::Greater;
    }
}

}  // namespace

void compare(HandlerRun& run, Opcode op) {
    binary(run, [op](const MakiValue& a, const MakiValue& b) {
        // Comparisons give an Int of 1 or 0, whereas Not and the logical operators give a Bool.
        return MakiValue::from_int(relation_holds(op, a, b) ? 1 : 0);
    });
}

void assign(HandlerRun& run) {
    // The value is on top and the target below it. Of the target only the reference counts. The
    // result is the value as stored, so in a = b = x, a receives x already converted to b's kind.
    if (run.depth() >= 2) {
        MakiValue value = std::move(run.top().value);
        run.drop();
        StackCell& target = run.top();
        MakiValue stored = assign_through_ref(run.engine, target.ref, std::move(value));
        run.replace_top(std::move(stored));
        return;
    }
    StackCell value = run.pop();
    StackCell target = run.pop();
    run.push(assign_through_ref(run.engine, target.ref, std::move(value.value)));
}

void step(HandlerRun& run, Opcode op) {
    // The new value is worked out from the cell and stored through its reference. The post forms
    // leave the value as it was before, the pre forms the value as stored, which may have been
    // converted to the variable's kind.
    const bool up = op == Opcode::PostInc || op == Opcode::PreInc;
    const bool pre = op == Opcode::PreInc || op == Opcode::PreDec;
    const bool in_place = run.depth() >= 1;
    StackCell popped = in_place ? StackCell() : run.pop();
    StackCell& target = in_place ? run.top() : popped;
    const MakiValue& a = target.value;
    MakiValue next;
    switch (a.kind()) {
        case ValueKind::Int: {
            // Unsigned addition wraps where signed addition would overflow: adding 0xFFFFFFFF
            // takes away 1, and 2147483647 steps up to -2147483648.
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
            // A Bool does not count: stepping up gives 1 and stepping down gives 0, whatever it
            // held.
            next = MakiValue::from_bool(up ? 1 : 0);
            break;
        default:
            // The value stays as it is, and the store below still runs with it.
            run.error("increment of a non-number");
            next = a;
            break;
    }
    // Storing runs no script, so the cell stays where it is.
    MakiValue stored = assign_through_ref(run.engine, target.ref, std::move(next));
    if (in_place) {
        if (pre)
            target.value = std::move(stored);
        // The result is a plain value; with the reference left in place, a later assignment to
        // this cell would still write to the variable.
        target.ref.clear();
        return;
    }
    run.push(pre ? std::move(stored) : std::move(popped.value));
}

void arithmetic(HandlerRun& run, Opcode op) {
    binary(run, [&run, op](const MakiValue& a, const MakiValue& b) -> MakiValue {
        // One string operand is enough to make Add join texts, a before b. The other operators
        // read strings as numbers, and numeric results are Double even for two integers, so 2 + 3
        // gives 5.0.
        if (op == Opcode::Add && (b.is(ValueKind::String) || a.is(ValueKind::String))) {
            // When b is not a string, a must be one, so its text can be taken without conversion.
            std::string text = b.is(ValueKind::String) ? maki::value_to_text(a) : std::string(a.text());
            if (b.is(ValueKind::String))
                text += b.text();
            else
                text += maki::value_to_text(b);
            // The text may be refused; an empty value then takes its place, so the operator still
            // leaves one result.
            auto value = checked_text_value(run.engine, std::move(text));
            return value ? std::move(*value) : MakiValue();
        }
        const double x = maki::value_as_double(a);
        const double y = maki::value_as_double(b);
        switch (op) {
            case Opcode::Add:
                return MakiValue::from_double(x + y);
            case Opcode::Sub:
                return MakiValue::from_double(x - y);
            case Opcode::Mul:
                return MakiValue::from_double(x * y);
            default:
                // Negative zero also equals 0.0, so it is reported too and gives 0.0 instead of an
                // infinity.
                if (y == 0.0) {
                    run.error("division by zero");
                    return MakiValue::from_double(0.0);
                }
                return MakiValue::from_double(x / y);
        }
    });
}

namespace {

// An integer result takes the kind of the left operand as it was popped.
MakiValue integer_result(const MakiValue& a, std::int32_t r) {
    // A Float 7.0 modulo an Int 4 thus gives the Float 3.0, while a string or Null on the left
    // gives an Int.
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
    binary(run, [&run, op](const MakiValue& a, const MakiValue& b) {
        const std::int32_t x = maki::value_as_int(a);
        const std::int32_t y = maki::value_as_int(b);
        // The bit operators and the left shift work on unsigned copies, so that no bit pattern
        // runs into signed overflow.
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        std::int32_t r = 0;
        switch (op) {
            case Opcode::Mod:
                // r stays 0 for the divisors 0 and -1. A remainder by -1 is 0 anyway, and
                // computing it for -2147483648 would overflow. The sign follows the left operand:
                // -7 modulo 3 is -1.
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
                // Only the low five bits of the count are used, as shifting by 32 or more is
                // undefined in C++: a count of 33 shifts by 1, and -1 shifts by 31.
                r = static_cast<std::int32_t>(ux << (uy & 31));
                break;
            default:
                // Shifting the signed x keeps its sign: -8 shifted by 1 is -4.
                r = x >> (uy & 31);
                break;
        }
        return integer_result(a, r);
    });
}

void unary_operator(HandlerRun& run, Opcode op) {
    unary(run, [&run, op](const MakiValue& a) -> MakiValue {
        if (op == Opcode::Not) {
            bool result = false;
            // A string is judged by its length alone, so the text "0" negates to false.
            if (a.is(ValueKind::String))
                result = a.text().empty();
            else if (a.is(ValueKind::Object))
                result = !a.is_present_object();
            else
                result = !maki::value_truthy(a);
            return MakiValue::from_bool(result ? 1 : 0);
        }
        // The operand's kind is kept: an Int 5 gives -6 and a Float 5.0 gives -6.0.
        if (op == Opcode::BitNot)
            return integer_result(a, static_cast<std::int32_t>(~static_cast<std::uint32_t>(maki::value_as_int(a))));
        switch (a.kind()) {
            case ValueKind::Int:
                // Subtracting from an unsigned 0 avoids signed overflow; -2147483648 negates to
                // itself.
                return MakiValue::from_int(static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a.int_payload())));
            case ValueKind::Float:
                return MakiValue::from_float(-a.float_payload());
            case ValueKind::Double:
                return MakiValue::from_double(-a.double_payload());
            case ValueKind::Bool:
                return a;
            default:
                run.error("negation of a non-number");
                return a;
        }
    });
}

void logical_operator(HandlerRun& run, Opcode op) {
    binary(run, [op](const MakiValue& a, const MakiValue& b) {
        // Both operands are already on the stack when this runs, so nothing is skipped when the
        // first one decides the result.
        const bool x = maki::value_truthy(a);
        const bool y = maki::value_truthy(b);
        return MakiValue::from_bool((op == Opcode::LogAnd ? (x && y) : (x || y)) ? 1 : 0);
    });
}

namespace {

std::uint16_t class_of_reference(const MakiScript& script, std::uint32_t reference) {
    // From version 22 on, a reference of FIRST_CLASS_TYPE + 3 means entry 3 of the class map;
    // older scripts use the number itself as the index. An index past the map gives class 0.
    const std::uint32_t index =
        (reference >= maki::FIRST_CLASS_TYPE && script.version >= 22) ? reference - maki::FIRST_CLASS_TYPE : reference;
    return index < script.class_map.size() ? script.class_map[index] : 0;
}

}  // namespace

void new_object(HandlerRun& run, std::uint32_t reference) {
    const MakiScript& script = run.engine.scripts[run.script];
    std::uint16_t class_id = 0;
    // A reference above 0xFFFF names a variable whose declared class is to be created. The
    // subtraction is unsigned, so a number below TYPE_FROM_VARIABLE wraps to a huge index and
    // fails the length test, leaving class 0.
    if (reference > 0xFFFF) {
        const std::uint32_t m = reference - maki::TYPE_FROM_VARIABLE;
        if (m < script.variables.size() && script.variables[m].declared == 6)
            class_id = script.variables[m].class_id;
    } else {
        class_id = class_of_reference(script, reference);
    }
    const auto made = new_script_object(run.engine, run.script, class_id);
    // When no object could be made the script receives an absent reference, so the instruction
    // pushes one cell either way.
    run.push(made ? MakiValue::object(*made) : MakiValue::absent_object());
}

void delete_object(HandlerRun& run) {
    StackCell cell = run.pop();
    std::uint16_t kind = 0;
    std::uint16_t class_id = 0;
    // Whether deletion is allowed depends on the declared type of the place the value came from. A
    // cell without a reference leaves kind at 0, so nothing is deleted.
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
        // The order matters. The reference is emptied while the object is still live, so
        // assign_variable can find its slot and take the listener pair off. Then the id leaves the
        // scripts' ownership lists, so that none of them names a deleted object, and only then
        // does the object go.
        const std::uint32_t x = cell.value.object_id();
        (void)assign_through_ref(run.engine, cell.ref, MakiValue::absent_object());
        for (MakiScript& script : run.engine.scripts)
            std::erase(script.owned_objects, x);
        delete_script_object(run.engine, x);
    }
    // The popped cell goes back whether or not anything was deleted, so the stack height does not
    // change.
    run.push_cell(std::move(cell));
}

namespace {

MakiValue default_of_kind(std::uint16_t kind) {
    // The kind numbers are those of convert_value. A member that was never assigned reads as the
    // zero, empty text or absent object of its kind.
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
    // Type codes lie one above the kinds: 2 is Int (kind 1) and 6 is String (kind 5). Codes from
    // FIRST_CLASS_TYPE up are objects with a class from the script's map. Other codes leave kind
    // 0, which has an empty default and converts nothing.
    if (k >= 2 && k <= 6) {
        kind = static_cast<std::uint16_t>(k - 1);
    } else if (k >= maki::FIRST_CLASS_TYPE) {
        kind = 6;
        const std::uint32_t index = script.version >= 22 ? k - maki::FIRST_CLASS_TYPE : k;
        class_id = index < script.class_map.size() ? script.class_map[index] : 0;
    }
    // The name lies on top and the object below it, so they must be popped in this order.
    const StackCell name_cell = run.pop();
    // Lower-casing makes member names independent of ASCII case; the same text goes into the
    // reference, so a later store finds the same member.
    maki::SharedText name(maki::ascii_lower(maki::value_to_text(name_cell.value)));
    const StackCell object = run.pop();
    const ObjectSlot* slot =
        object.value.is_present_object() ? live_slot(run.engine, object.value.object_id()) : nullptr;
    if (!slot) {
        run.error("member of a null object");
        // The default is pushed without a reference, so an assignment to it stores nothing.
        run.push(default_of_kind(kind));
        return;
    }
    // Reading creates no member. The reference holds what assign_through_ref needs to add one if
    // the script writes to it.
    ValueRef ref{RefKind::Member, run.script, object.value.object_id(), kind, class_id, name};
    for (const Member& entry : slot->body->members) {
        if (entry.script == run.script && entry.name.equals(name)) {
            // The stored value is pushed as it is; the kind given here takes effect only when
            // something is assigned through the reference.
            run.push_cell({entry.value, std::move(ref)});
            return;
        }
    }
    run.push_cell({default_of_kind(kind), std::move(ref)});
}

}  // namespace tolvex::wal::engine
