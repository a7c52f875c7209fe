/*
 * Converts a MakiValue to the integer, double, truth value or text that an operation needs, and
 * orders two values. The numeric conversions pass strings to the forgiving text readers, so
 * unreadable text becomes 0 instead of an error, as null and objects do. In a comparison the left
 * operand's kind picks the conversion of the right one, so swapping the operands can change the
 * answer. The two truth tests are not interchangeable: they differ on strings and on a negative
 * float zero.
 */
#include "wal/maki/value/value_reading.h"

#include "wal/maki/value/param_text.h"
#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"

#include <bit>
#include <cmath>

namespace tolvex::wal::maki {

std::int32_t value_as_int(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Int:
        case ValueKind::Bool:
            return value.int_payload();
        case ValueKind::Float:
            return saturate_to_i32(value.float_payload());
        case ValueKind::Double:
            return saturate_to_i32(value.double_payload());
        case ValueKind::String:
            return text_to_int(value.text());
        case ValueKind::Null:
        case ValueKind::Object:
            return 0;
    }
    return 0;
}

double value_as_double(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Int:
            return value.int_payload();
        case ValueKind::Float:
            return value.float_payload();
        case ValueKind::Double:
            return value.double_payload();
        case ValueKind::Bool:
            return value.int_payload() != 0 ? 1.0 : 0.0;
        case ValueKind::String:
            return text_to_float(value.text());
        case ValueKind::Null:
        case ValueKind::Object:
            return 0.0;
    }
    return 0.0;
}

bool value_truthy(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Null:
            return false;
        case ValueKind::Int:
        case ValueKind::Bool:
            return value.int_payload() != 0;
        case ValueKind::Float:
            return value.float_payload() != 0.0f;
        case ValueKind::Double:
            return value.double_payload() != 0.0;
        case ValueKind::String: {
            const std::string word = ascii_lower(trim_white_space(value.text()));
            if (word == "t" || word == "true")
                return true;
            if (word == "f" || word == "false")
                return false;
            // Any other word counts by its leading integer: "2px" is true, while "yes" has no
            // digit and "0.5" stops at the point, so both are false.
            return text_to_int(word) != 0;
        }
        case ValueKind::Object:
            return value.is_present_object();
    }
    return false;
}

bool jump_truth(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Null:
            return false;
        case ValueKind::Int:
        case ValueKind::Bool:
            return value.int_payload() != 0;
        case ValueKind::Float:
            // Tests the bits and not the number: -0.0f has its sign bit set and is true here,
            // while value_truthy and the Double case below treat a negative zero as false.
            return std::bit_cast<std::uint32_t>(value.float_payload()) != 0;
        case ValueKind::Double:
            return value.double_payload() != 0.0;
        // The content is not read: even the empty text and "0" are true here, unlike in
        // value_truthy.
        case ValueKind::String:
            return true;
        case ValueKind::Object:
            return value.is_present_object();
    }
    return false;
}

std::string value_to_text(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Null:
        case ValueKind::Object:
            return {};
        case ValueKind::Int:
        case ValueKind::Bool:
            return format_int_text(value.int_payload());
        // A Float 0.5 gives "0.500000" where a Double 0.5 gives "0.5"; a Float too small for six
        // digits, such as 1e-7, gives "0.000000".
        case ValueKind::Float:
            return format_fixed(value.float_payload(), 6);
        case ValueKind::Double:
            return format_double_shortest(value.double_payload());
        case ValueKind::String:
            return std::string(value.text());
    }
    return {};
}

namespace {

template <typename T>
ValueOrder order_of(T a, T b) {
    if (a < b)
        return ValueOrder::Less;
    if (b < a)
        return ValueOrder::Greater;
    if (a == b)
        return ValueOrder::Equal;
    return ValueOrder::Unordered;  // NaN on either side
}

ValueOrder order_of_texts(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? ValueOrder::Less : (c > 0 ? ValueOrder::Greater : ValueOrder::Equal);
}

// The right operand is narrowed to float, so that a Float on the left meets a value of its own
// precision: 0.1f equals the text "0.1", but an Int 16777217 rounds to 16777216 and equals that
// Float.
float as_float(const MakiValue& value) {
    switch (value.kind()) {
        case ValueKind::Int:
            return static_cast<float>(static_cast<double>(value.int_payload()));
        case ValueKind::Float:
            return value.float_payload();
        case ValueKind::Double:
            return static_cast<float>(value.double_payload());
        case ValueKind::Bool:
            return value.int_payload() != 0 ? 1.0f : 0.0f;
        case ValueKind::String:
            return static_cast<float>(text_to_float(value.text()));
        case ValueKind::Null:
        case ValueKind::Object:
            return 0.0f;
    }
    return 0.0f;
}

}  // namespace

// Not symmetric: Int 1 against Double 1.5 truncates the right side and gives Equal, while Double
// 1.5 against Int 1 gives Greater.
ValueOrder compare_values(const MakiValue& a, const MakiValue& b) {
    switch (a.kind()) {
        case ValueKind::Int:
            return order_of(a.int_payload(), value_as_int(b));
        case ValueKind::Float:
            return order_of(a.float_payload(), as_float(b));
        case ValueKind::Double:
            return order_of(a.double_payload(), value_as_double(b));
        case ValueKind::Bool:
            // Both sides become 0 or 1 first, so false orders below true and any two true values
            // are equal.
            return order_of(a.int_payload() != 0 ? 1 : 0, value_truthy(b) ? 1 : 0);
        case ValueKind::String: {
            if (b.is(ValueKind::String)) {
                const auto order = compare_utf16(a.text(), b.text());
                return order < 0 ? ValueOrder::Less : (order > 0 ? ValueOrder::Greater : ValueOrder::Equal);
            }
            // This is text order, not number order: "10" is less than Int 9. Bytes are enough here
            // because the converted side holds only ASCII, where byte order and UTF-16 order
            // agree.
            return order_of_texts(a.text(), value_to_text(b));
        }
        case ValueKind::Null:
        case ValueKind::Object:
            // A null or object on the left has no order, even against another null; a null on the
            // right is converted instead, so Int 0 equals it.
            return ValueOrder::Unordered;
    }
    return ValueOrder::Unordered;
}

}  // namespace tolvex::wal::maki
