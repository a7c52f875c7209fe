#include "framework/json/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace framework::json {

namespace {

// A finite, non-zero number as decimal digits times a power of ten: value = digits × 10^exponent.
struct Decimal {
    std::string digits;  // no leading zeros, no trailing zeros
    int exponent = 0;
};

Decimal decimal_of(std::string_view text) {
    auto e = text.find('e');
    Decimal decimal;
    for (char c : text.substr(0, e))
        if (c != '.')
            decimal.digits += c;
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0')
        decimal.digits.pop_back();
    int scientific_exponent = 0;
    auto exponent_text = text.substr(e + 1);
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), scientific_exponent);
    decimal.exponent = scientific_exponent - static_cast<int>(decimal.digits.size() - 1);
    return decimal;
}

std::string_view scientific_text(char (&buffer)[64], std::to_chars_result result) {
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// True when `text` reads back as `value` the way the reader reads a 32-bit float: as a double first,
// then narrowed. Two roundings can differ from one when the double lands exactly halfway between two
// floats; among all 32-bit floats this happens to a handful of shortest texts (7.038531e-26 is one).
bool reads_back_through_double(std::string_view text, float value) {
    double wide = 0;
    std::from_chars(text.data(), text.data() + text.size(), wide);
    return static_cast<float>(wide) == value;
}

template <class Float>
Decimal shortest_decimal(Float magnitude) {
    // The scientific form of std::to_chars without a precision is the shortest text that reads back
    // exactly: "d.ddde±xx". Its digits and exponent are all the layout below needs.
    char buffer[64];
    auto text = scientific_text(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific));
    if constexpr (std::is_same_v<Float, float>) {
        // Nine significant digits always survive the double step; take the shortest length that does.
        int precision = static_cast<int>(decimal_of(text).digits.size());
        while (!reads_back_through_double(text, magnitude) && precision <= 8) {
            text = scientific_text(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                         std::chars_format::scientific, precision));
            ++precision;
        }
    }
    return decimal_of(text);
}

// Lays out digits × 10^exponent. `max_integer_digits` is 13 for 32-bit and 16 for 64-bit floats: up to that
// many integer digits stay plain decimals, larger numbers take exponent form.
void append_layout(std::string& out, const Decimal& decimal, int max_integer_digits) {
    const int length = static_cast<int>(decimal.digits.size());
    const int k = decimal.exponent;
    const int kk = length + k;  // 10^(kk-1) <= value < 10^kk
    if (k >= 0 && kk <= max_integer_digits) {
        out += decimal.digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= max_integer_digits) {
        out.append(decimal.digits, 0, static_cast<std::size_t>(kk));
        out += '.';
        out.append(decimal.digits, static_cast<std::size_t>(kk));
    } else if (kk > -6 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += decimal.digits;
    } else {
        out += decimal.digits[0];
        if (length > 1) {
            out += '.';
            out.append(decimal.digits, 1);
        }
        out += 'e';
        out += std::to_string(kk - 1);
    }
}

template <class Float>
bool append_float(std::string& out, Float value, int max_integer_digits) {
    if (!std::isfinite(value))
        return false;
    if (std::signbit(value))
        out += '-';
    Float magnitude = std::fabs(value);
    if (magnitude == 0) {
        out += "0.0";
        return true;
    }
    append_layout(out, shortest_decimal(magnitude), max_integer_digits);
    return true;
}

}  // namespace

bool append_f32(std::string& out, float value) {
    return append_float(out, value, 13);
}

bool append_f64(std::string& out, double value) {
    return append_float(out, value, 16);
}

std::optional<std::string> f32_text(float value) {
    std::string out;
    if (!append_f32(out, value))
        return std::nullopt;
    return out;
}

std::optional<std::string> f64_text(double value) {
    std::string out;
    if (!append_f64(out, value))
        return std::nullopt;
    return out;
}

void append_u64(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void append_i64(std::string& out, std::int64_t value) {
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

}  // namespace framework::json
