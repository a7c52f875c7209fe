#include "framework/json/read_value.h"

#include <cmath>

namespace framework::json {

namespace {

// The smallest double that rounds to infinity as a float: halfway between the largest float and the next
// power of two. A stored number this large cannot be a float the program wrote.
constexpr double FLOAT_OVERFLOW = 0x1.ffffffp127;

using Type = Value::value_t;

}  // namespace

Result read_value(const Value& value, bool& out) {
    if (!value.is_boolean())
        return std::unexpected(invalid_type(value, "a boolean"));
    out = value.get<bool>();
    return {};
}

Result read_value(const Value& value, std::string& out) {
    if (!value.is_string())
        return std::unexpected(invalid_type(value, "a string"));
    out = value.get_ref<const std::string&>();
    return {};
}

Result read_value(const Value& value, float& out) {
    if (!value.is_number())
        return std::unexpected(invalid_type(value, "f32"));
    double wide = value.get<double>();
    if (std::fabs(wide) >= FLOAT_OVERFLOW)
        return std::unexpected(invalid_value(value, "f32"));
    out = static_cast<float>(wide);
    return {};
}

Result read_value(const Value& value, double& out) {
    // The parser refuses numbers beyond the double range, so every number here is finite.
    if (!value.is_number())
        return std::unexpected(invalid_type(value, "f64"));
    out = value.get<double>();
    return {};
}

namespace detail {

Result read_unsigned(const Value& value, std::uint64_t max, std::string_view name, std::uint64_t& out) {
    if (value.type() == Type::number_unsigned) {
        auto number = value.get<std::uint64_t>();
        if (number > max)
            return std::unexpected(invalid_value(value, name));
        out = number;
        return {};
    }
    if (value.type() == Type::number_integer) {
        // Non-negative integers arrive as unsigned; only "-0" is a signed zero here.
        auto number = value.get<std::int64_t>();
        if (number != 0)
            return std::unexpected(invalid_value(value, name));
        out = 0;
        return {};
    }
    return std::unexpected(invalid_type(value, name));
}

Result read_signed(const Value& value, std::int64_t min, std::int64_t max, std::string_view name, std::int64_t& out) {
    if (value.type() == Type::number_integer) {
        auto number = value.get<std::int64_t>();
        if (number < min || number > max)
            return std::unexpected(invalid_value(value, name));
        out = number;
        return {};
    }
    if (value.type() == Type::number_unsigned) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(max))
            return std::unexpected(invalid_value(value, name));
        out = static_cast<std::int64_t>(number);
        return {};
    }
    return std::unexpected(invalid_type(value, name));
}

}  // namespace detail

}  // namespace framework::json
