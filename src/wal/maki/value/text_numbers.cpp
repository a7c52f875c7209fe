/*
 * Turns text into numbers and numbers into text, keeping no state between calls. Float reading
 * takes two steps: a scan bounds the span that could be a number, then std::from_chars must accept
 * that span whole, and the span loses its last character until it does. Integer reading is one
 * clamping pass over the digits. Both writers first ask for the word of a non-finite value and
 * format digits only when there is none.
 */
#include "wal/maki/value/text_numbers.h"

#include "wal/maki/value/unicode_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tolvex::wal::maki {

std::int32_t text_to_int(std::string_view text) {
    text = trim_leading_white_space(text);
    if (text.empty())
        return 0;
    bool negative = false;
    std::size_t at = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        at = 1;
    }
    // One above the largest 32-bit integer, so that the magnitude of -2147483648 still fits;
    // without a minus the same magnitude is cut to 2147483647 after the loop.
    constexpr std::int64_t CAP = 2147483648LL;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Clamping after each digit keeps the next product near ten times CAP, so a digit run of
        // any length cannot overflow 64 bits.
        if (magnitude > CAP)
            magnitude = CAP;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

namespace {

// The candidate prefix: sign, digits, one point before any exponent mark, one exponent mark after a digit
// (taking its sign along).
std::size_t float_candidate_length(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    bool seen_point = false;
    bool seen_exponent = false;
    // Set by digits alone, not by a sign: "e5" stops at length 0 and "-e5" at length 1, and both
    // end up as 0.0.
    bool seen_digit_or_sign = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            seen_digit_or_sign = true;
            ++at;
        } else if (c == '.' && !seen_point && !seen_exponent) {
            seen_point = true;
            ++at;
        } else if ((c == 'e' || c == 'E') && seen_digit_or_sign && !seen_exponent) {
            seen_exponent = true;
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
        } else {
            break;
        }
    }
    return at;
}

// The whole candidate as a decimal number, or false. Out-of-range values read as the infinity or zero
// of their sign, as the usual decimal readers give them.
bool parse_whole_decimal(std::string_view candidate, double& out) {
    if (candidate.empty())
        return false;
    bool negative = false;
    std::string_view body = candidate;
    // The sign is taken off here because from_chars accepts a leading minus but no plus.
    if (body[0] == '+' || body[0] == '-') {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // from_chars would accept these words; the candidate never holds letters other than e, so only a
    // leading sign before another sign is left to refuse.
    if (body.empty() || body[0] == '+' || body[0] == '-')
        return false;
    double value = 0.0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // from_chars stops where the number ends, so a candidate such as "1e" is refused here and the
    // caller retries with a shorter one.
    if (end != body.data() + body.size())
        return false;
    // On this error from_chars leaves value as it was and does not tell overflow from underflow,
    // so the side is worked out from the text.
    if (error == std::errc::result_out_of_range) {
        // Too large or too small: decide by where the first significant digit sits.
        const std::size_t e = body.find_first_of("eE");
        const std::string_view mantissa = body.substr(0, e);
        std::int64_t exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view exponent_text = body.substr(e + 1);
            bool exponent_negative = false;
            if (!exponent_text.empty() && (exponent_text[0] == '+' || exponent_text[0] == '-')) {
                exponent_negative = exponent_text[0] == '-';
                exponent_text.remove_prefix(1);
            }
            // The cap keeps a very long exponent from overflowing; only digits can be left here,
            // since the whole body has matched as a number.
            for (char c : exponent_text) {
                exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
            }
            if (exponent_negative)
                exponent = -exponent;
        }
        const std::size_t point = mantissa.find('.');
        const std::size_t first_nonzero = mantissa.find_first_of("123456789");
        std::int64_t position = 0;  // the decimal exponent of the first significant digit
        const std::size_t integer_digits = point == std::string_view::npos ? mantissa.size() : point;
        if (first_nonzero == std::string_view::npos)
            position = 0;
        else if (first_nonzero < integer_digits)
            position = static_cast<std::int64_t>(integer_digits - first_nonzero);
        else
            position = -static_cast<std::int64_t>(first_nonzero - integer_digits - 1);
        // "12e400" has position 2 and sum 402, so it gives infinity; "0.001e-400" has position -2
        // and sum -402, so it gives zero.
        value = (position + exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    // Negating at the end also carries the sign to zero: "-0" gives -0.0.
    out = negative ? -value : value;
    return true;
}

}  // namespace

double text_to_float(std::string_view text) {
    text = trim_leading_white_space(text);
    std::string_view candidate = text.substr(0, float_candidate_length(text));
    // "1e+" fails whole, then "1e" fails, then "1" parses and gives 1.0; a lone "-" or "." fails
    // at size 1 and gives 0.0.
    while (!candidate.empty()) {
        double value = 0.0;
        if (parse_whole_decimal(candidate, value))
            return value;
        if (candidate.size() == 1)
            return 0.0;
        candidate.remove_suffix(1);
    }
    return 0.0;
}

std::int32_t saturate_to_i32(double value) {
    // NaN must go first: both range tests below are false for it, and casting it to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The views point at string literals, so they stay valid after the call; callers take an empty
// view to mean a finite value.
std::string_view non_finite_text(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return {};
}

std::string format_double_shortest(double value) {
    if (const std::string_view word = non_finite_text(value); !word.empty())
        return std::string(word);
    // The largest double written in full has 309 digits; 330 leaves room for a sign and small fractions.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string format_fixed(double value, int digits) {
    if (const std::string_view word = non_finite_text(value); !word.empty())
        return std::string(word);
    if (digits < 0)
        digits = 0;
    // A sign, the 309 integer digits of the largest double and the point take 311 characters, so
    // 330 plus the requested digits is enough.
    std::string buffer(static_cast<std::size_t>(digits) + 330, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

}  // namespace tolvex::wal::maki
