/*
 * Splits skin text into lines and reads whole pieces of it as numbers. The colour reader runs
 * split_lines first and then hands trimmed pieces to the integer parsers, which do no trimming
 * themselves. The lines are views into the caller's text, so that text must outlive them.
 */
#include "skins/wsz/skin_text.h"

#include "framework/core/hex_digit.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tolvex::skins {

namespace {

// Only text is folded to lower case; the second argument must already be lower case.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal float syntax: digits with an optional fraction (at least one digit in all), then an
// optional exponent with at least one digit.
bool is_decimal_float(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // Lets "5." and ".5" through but refuses a lone ".".
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponent_start = i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
        if (i == exponent_start)
            return false;
    }
    return i == text.size();
}

}  // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Only a carriage return right before a line feed goes, and only one: "a\r\nb\r" gives "a"
        // and "b\r".
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text, std::uint64_t max) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!is_digit(c))
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(c - '0');
        // Tests the bound before multiplying. With max 255 and value 25, a digit 5 passes since
        // (255 - 5) / 10 is 25, while a 6 fails since 249 / 10 is 24.
        if (value > (max - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint32_t> parse_hex_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = framework::core::hex_digit_value(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + *digit;
        // Checked after each digit, so value stays below 2^36 and cannot overflow its 64 bits. The
        // limit is on the value, not the length: leading zeros are accepted.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return std::uint32_t(value);
}

std::optional<float> parse_f32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        // The sign comes off here because from_chars takes no leading "+"; a second sign then
        // fails the syntax check.
        text.remove_prefix(1);
    }
    const float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity"))
        return sign * std::numeric_limits<float>::infinity();
    if (equals_ignoring_ascii_case(text, "nan"))
        return std::numeric_limits<float>::quiet_NaN();
    // from_chars would stop at the first character that does not fit and still report success, so
    // the whole text is checked beforehand.
    if (!is_decimal_float(text))
        return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Beyond the float range: a large magnitude becomes an infinity, a tiny one zero. Which one it is
        // shows in a double, which holds far larger and smaller numbers.
        double wide = 0;
        const auto [wide_end, wide_error] = std::from_chars(text.data(), text.data() + text.size(), wide);
        // 1e39 fits a double and is above 1, so it becomes an infinity; 1e-50 becomes zero. 1e999
        // and 1e-999 are out of range for a double too, and there the exponent's sign decides.
        // Reading the character after the "e" stays in bounds because is_decimal_float demands a
        // digit in the exponent.
        const bool large = wide_error == std::errc() ? wide > 1.0
                                                     : text.find_first_of("eE") == std::string_view::npos ||
                                                           text[text.find_first_of("eE") + 1] != '-';
        return large ? sign * std::numeric_limits<float>::infinity() : sign * 0.0f;
    }
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return sign * value;
}

}  // namespace tolvex::skins
