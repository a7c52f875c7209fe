#include "framework/json/number_text.h"

#include "framework/json/exact_powers_of_ten.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace framework::json {

namespace {

// A finite, non-zero number as decimal digits times a power of ten: value = digits × 10^exponent. Held in
// place: numbers are written by the thousand when a whole record is saved.
struct Decimal {
    std::array<char, 32> buffer{};  // no leading zeros, no trailing zeros
    int length = 0;
    int exponent = 0;

    std::string_view digits() const { return {buffer.data(), static_cast<std::size_t>(length)}; }
};

// The digits and exponent of std::to_chars' scientific form "d.ddde±xx".
Decimal decimal_of(std::string_view text) {
    Decimal decimal;
    std::size_t at = 0;
    for (; at < text.size() && text[at] != 'e'; ++at) {
        if (text[at] != '.' && decimal.length < static_cast<int>(decimal.buffer.size()))
            decimal.buffer[static_cast<std::size_t>(decimal.length++)] = text[at];
    }
    while (decimal.length > 1 && decimal.buffer[static_cast<std::size_t>(decimal.length - 1)] == '0')
        --decimal.length;
    int scientific_exponent = 0;
    auto exponent_text = at < text.size() ? text.substr(at + 1) : std::string_view();
    if (!exponent_text.empty() && exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), scientific_exponent);
    decimal.exponent = scientific_exponent - (decimal.length - 1);
    return decimal;
}

std::string_view scientific_text(char (&buffer)[64], std::to_chars_result result) {
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The double nearest to `decimal`, as a reader of its text gets it. With at most 15 digits and a power of
// ten a double holds exactly, one multiplication or division rounds once, which is exact reading;
// otherwise the library reads the text.
double double_of(const Decimal& decimal) {
    if (decimal.length <= 15 && decimal.exponent >= -22 && decimal.exponent <= 22) {
        std::uint64_t whole = 0;
        for (char c : decimal.digits())
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        const double power = EXACT_POWERS_OF_TEN[static_cast<std::size_t>(std::abs(decimal.exponent))];
        const auto wide = static_cast<double>(whole);
        return decimal.exponent >= 0 ? wide * power : wide / power;
    }
    char text[48];
    const std::string_view digits = decimal.digits();
    std::memcpy(text, digits.data(), digits.size());
    char* end = text + digits.size();
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, decimal.exponent).ptr;
    double wide = 0;
    std::from_chars(text, end, wide);
    return wide;
}

// True when `decimal` reads back as `value` the way the reader reads a 32-bit float: as a double first,
// then narrowed. Two roundings can differ from one when the double lands exactly halfway between two
// floats; among all 32-bit floats this happens to a handful of shortest texts (7.038531e-26 is one).
bool reads_back_through_double(const Decimal& decimal, float value) {
    return static_cast<float>(double_of(decimal)) == value;
}

template <class Float>
Decimal shortest_decimal(Float magnitude) {
    // The scientific form of std::to_chars without a precision is the shortest text that reads back
    // exactly: "d.ddde±xx". Its digits and exponent are all the layout below needs.
    char buffer[64];
    Decimal decimal = decimal_of(scientific_text(
        buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific)));
    if constexpr (std::is_same_v<Float, float>) {
        // Nine significant digits always survive the double step; take the shortest length that does.
        int precision = decimal.length;
        while (!reads_back_through_double(decimal, magnitude) && precision <= 8) {
            decimal = decimal_of(scientific_text(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                                       std::chars_format::scientific, precision)));
            ++precision;
        }
    }
    return decimal;
}

// Lays out digits × 10^exponent. `max_integer_digits` is 13 for 32-bit and 16 for 64-bit floats: up to that
// many integer digits stay plain decimals, larger numbers take exponent form.
void append_layout(std::string& out, const Decimal& decimal, int max_integer_digits) {
    const std::string_view digits = decimal.digits();
    const int length = decimal.length;
    const int k = decimal.exponent;
    const int kk = length + k;  // 10^(kk-1) <= value < 10^kk
    if (k >= 0 && kk <= max_integer_digits) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= max_integer_digits) {
        out.append(digits.substr(0, static_cast<std::size_t>(kk)));
        out += '.';
        out.append(digits.substr(static_cast<std::size_t>(kk)));
    } else if (kk > -6 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits.substr(1));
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
