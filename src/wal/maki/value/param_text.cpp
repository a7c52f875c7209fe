/*
 * Converts parameter text to integers, floating-point numbers and booleans, and formats integers
 * and times as text. The parsers are layered: parse_int_text tries the strict integer reader and
 * then parse_float_text, which handles the words for infinity and NaN itself and leaves the rest
 * to parse_strict_decimal. Unreadable text gives nullopt, except in parse_bool_text, which returns
 * the caller's default.
 */
#include "wal/maki/value/param_text.h"

#include "wal/maki/value/text_numbers.h"
#include "wal/maki/value/unicode_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tolvex::wal::maki {

std::optional<std::int32_t> parse_strict_int(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // The bound is one above the largest int so that -2147483648 gets through; the positive
        // case is refused after the sign is applied. Testing at each digit also keeps the 64-bit
        // magnitude from overflowing on long input.
        if (magnitude > 2147483648LL)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// The whole text as a decimal floating-point number: sign, digits, optional point and fraction, optional
// exponent; at least one digit in the mantissa.
std::optional<double> parse_strict_decimal(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // from_chars would accept a minus sign or words such as "inf" here, so without this test "+-5"
    // would parse as -5.
    if (body.empty() || !((body[0] >= '0' && body[0] <= '9') || body[0] == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Trailing characters refuse the whole text, so "1.5px" is no number.
    if (end != body.data() + body.size())
        return std::nullopt;
    // from_chars leaves the value untouched in this case, as with 1e999, so it would otherwise
    // stay 0.
    if (error == std::errc::result_out_of_range) {
        // Fall back on the forgiving reader, which decides between infinity and zero.
        value = text_to_float(body);
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<double> parse_float_text(std::string_view text) {
    text = trim_white_space(text);
    std::string_view body = text;
    const bool negative = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '+' || body[0] == '-'))
        body.remove_prefix(1);
    const std::string word = ascii_lower(body);
    if (word == "inf" || word == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (word == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    // The signed text is passed, not the body, because parse_strict_decimal applies the sign
    // itself.
    return parse_strict_decimal(text);
}

std::optional<std::int32_t> parse_int_text(std::string_view text) {
    text = trim_white_space(text);
    if (const auto exact = parse_strict_int(text))
        return exact;
    // Reached by texts such as "1e3" or "3000000000", which the strict reader refuses.
    if (const auto number = parse_float_text(text))
        return saturate_to_i32(*number);
    return std::nullopt;
}

bool parse_bool_text(std::string_view text, bool default_value) {
    const std::string word = ascii_lower(trim_white_space(text));
    if (word == "1" || word == "on" || word == "yes" || word == "true")
        return true;
    if (word == "0" || word == "no" || word == "off" || word == "false")
        return false;
    // Catches integers beyond the listed words: "2" is true and "00" is false, while "1.5" falls
    // through to the default.
    if (const auto number = parse_strict_int(word))
        return *number != 0;
    return default_value;
}

std::string format_int_text(std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
    // length comes from result.ptr.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

namespace {

std::string two_digits(std::int32_t value) {
    std::string text = format_int_text(value);
    if (text.size() < 2)
        text.insert(text.begin(), '0');
    return text;
}

}  // namespace

// Minutes are not wrapped into hours: 3725000 ms gives 62:05. Part seconds are dropped, and
// negative times show as 0:00.
std::string format_time_ms(std::int32_t ms) {
    if (ms < 1)
        ms = 0;
    const std::int32_t seconds = ms / 1000;
    return format_int_text(seconds / 60) + ":" + two_digits(seconds % 60);
}

// The same 3725000 ms gives 1:02:05 here; the hours are neither padded nor wrapped.
std::string format_time_hms(std::int32_t ms) {
    if (ms < 1)
        ms = 0;
    const std::int32_t seconds = ms / 1000;
    return format_int_text(seconds / 3600) + ":" + two_digits((seconds / 60) % 60) + ":" + two_digits(seconds % 60);
}

}  // namespace tolvex::wal::maki
