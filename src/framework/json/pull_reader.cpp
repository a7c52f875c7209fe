#include "framework/json/pull_reader.h"

#include "framework/core/large_block.h"
#include "framework/json/exact_powers_of_ten.h"
#include "framework/json/string_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace framework::json {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A text this long is given room for all that is left of the input before it grows again.
constexpr std::size_t LONG_TEXT_BYTES = 256 * 1024;

// Bytes that end a run of plain string text: the closing quotation mark, a backslash, a control character.
bool ends_run(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20;
}

// The end of the run of plain string bytes from `at`: the first quotation mark, backslash or control
// character, or the end of the text. Eight bytes are looked at a time (most stored text is plain); `high`
// gathers the bytes' top bits, so a caller knows whether the run needs a UTF-8 check.
std::size_t plain_run_end(std::string_view text, std::size_t at, unsigned char& high) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;
    while (text.size() - at >= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        const std::uint64_t quotes = word ^ (ONES * '"');
        const std::uint64_t backslashes = word ^ (ONES * '\\');
        // A byte's top bit is set here exactly when some byte is a quotation mark, a backslash or below 0x20.
        const std::uint64_t stops =
            ((quotes - ONES) & ~quotes) | ((backslashes - ONES) & ~backslashes) | ((word - ONES * 0x20) & ~word);
        if ((stops & HIGHS) != 0) {
            if constexpr (std::endian::native != std::endian::little)
                break;
            // The lowest flagged byte is the first stop (a borrow only ever flags bytes above a true one).
            const int before = std::countr_zero(stops & HIGHS) / 8;
            const std::uint64_t plain_bytes = (std::uint64_t{1} << (8 * before)) - 1;
            if ((word & HIGHS & plain_bytes) != 0)
                high = 0x80;
            return at + static_cast<std::size_t>(before);
        }
        if ((word & HIGHS) != 0)
            high = 0x80;
        at += sizeof word;
    }
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (ends_run(c))
            break;
        high |= c;
        ++at;
    }
    return at;
}

void append_code_point(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

bool PullReader::take_null() {
    skip_space();
    if (m_text.substr(m_at, 4) != "null")
        return false;
    m_at += 4;
    return true;
}

bool PullReader::read_plain_key(std::string_view& out) {
    if (!take('"'))
        return false;
    unsigned char high = 0;
    const std::size_t end = plain_run_end(m_text, m_at, high);
    if (end == m_text.size() || m_text[end] != '"')
        return false;
    out = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    return true;
}

bool PullReader::read_string(std::string& out) {
    out.clear();
    if (!take('"'))
        return false;
    for (;;) {
        // The run of plain bytes up to the next quotation mark, backslash or control character is copied at
        // once; a run holding a byte above ASCII is checked as UTF-8 on its own, which is the same as
        // checking the whole text, since an escape always decodes to whole characters.
        unsigned char high = 0;
        const std::size_t end = plain_run_end(m_text, m_at, high);
        const std::string_view run = m_text.substr(m_at, end - m_at);
        if ((high & 0x80) != 0 && !is_valid_utf8(run))
            return false;
        // A long text (the library inside the storage image) would otherwise grow by doubling, copying and
        // touching every page again; the rest of the input bounds what is left of it, and a large block's
        // pages that are never written cost no memory.
        if (out.capacity() - out.size() < run.size() && out.size() >= LONG_TEXT_BYTES) {
            out.reserve(out.size() + (m_text.size() - m_at));
            core::advise_large_block(out.data() + out.size(), out.capacity() - out.size());
        }
        out.append(run);
        m_at = end;
        if (m_at >= m_text.size())
            return false;
        const char c = m_text[m_at++];
        if (c == '"')
            return true;
        if (c != '\\' || !read_escape(out))
            return false;  // a raw control character, or a bad escape
    }
}

bool PullReader::read_escape(std::string& out) {
    if (m_at >= m_text.size())
        return false;
    switch (m_text[m_at++]) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return read_code_point(out);
        default:
            return false;
    }
}

bool PullReader::hex4(std::uint32_t& out) {
    if (m_text.size() - m_at < 4)
        return false;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = m_text[m_at++];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return false;
    }
    out = value;
    return true;
}

bool PullReader::read_code_point(std::string& out) {
    std::uint32_t code = 0;
    if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF))
        return false;
    if (code >= 0xD800 && code <= 0xDBFF) {  // a high surrogate needs its low half right after it
        std::uint32_t low = 0;
        if (m_text.substr(m_at, 2) != "\\u")
            return false;
        m_at += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_code_point(out, code);
    return true;
}

bool PullReader::read_u64(std::uint64_t& out) {
    skip_space();
    const std::size_t start = m_at;
    if (start >= m_text.size() || !is_digit(m_text[start]))
        return false;
    std::size_t end = start + 1;
    while (end < m_text.size() && is_digit(m_text[end]))
        ++end;
    // A leading zero, a fraction or an exponent is a form the general reader reads (or refuses) its own way.
    if ((m_text[start] == '0' && end - start > 1) ||
        (end < m_text.size() && (m_text[end] == '.' || m_text[end] == 'e' || m_text[end] == 'E')))
        return false;
    auto [ptr, error] = std::from_chars(m_text.data() + start, m_text.data() + end, out);
    if (error != std::errc() || ptr != m_text.data() + end)
        return false;
    m_at = end;
    return true;
}

bool PullReader::read_f64(double& out) {
    skip_space();
    // The number's text by JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    // Its significant digits are gathered on the way, for the exact short road below.
    const std::size_t start = m_at;
    std::size_t at = start;
    std::uint64_t significand = 0;
    int significant_digits = 0;  // counted from the first digit that is not a leading zero
    int scale = 0;               // the power of ten the significand is scaled by
    const auto digits = [&](bool is_fraction) {
        const std::size_t from = at;
        while (at < m_text.size() && is_digit(m_text[at])) {
            const auto digit = static_cast<std::uint64_t>(m_text[at] - '0');
            if (significand != 0 || digit != 0) {
                ++significant_digits;
                if (significant_digits <= 19)
                    significand = significand * 10 + digit;
            }
            if (is_fraction)
                --scale;
            ++at;
        }
        return at - from;
    };
    const bool negative = at < m_text.size() && m_text[at] == '-';
    if (negative)
        ++at;
    if (at >= m_text.size() || !is_digit(m_text[at]))
        return false;
    const bool leading_zero = m_text[at] == '0';
    const std::size_t integer_digits = digits(false);
    if (leading_zero && integer_digits > 1)
        return false;
    bool is_integer = true;
    if (at < m_text.size() && m_text[at] == '.') {
        ++at;
        if (digits(true) == 0)
            return false;
        is_integer = false;
    }
    int exponent = 0;
    bool exponent_is_short = true;
    if (at < m_text.size() && (m_text[at] == 'e' || m_text[at] == 'E')) {
        ++at;
        bool exponent_negative = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            exponent_negative = m_text[at++] == '-';
        const std::size_t from = at;
        while (at < m_text.size() && is_digit(m_text[at])) {
            if (at - from < 6)
                exponent = exponent * 10 + (m_text[at] - '0');
            else
                exponent_is_short = false;
            ++at;
        }
        if (at == from)
            return false;
        if (exponent_negative)
            exponent = -exponent;
        is_integer = false;
    }
    double value = 0;
    const int power = scale + exponent;
    // A significand below 2^53 and a power of ten a double holds exactly round once in one multiplication
    // or division: exactly the double the text stands for. Anything else is read by the library.
    if (exponent_is_short && significant_digits <= 15 && power >= -22 && power <= 22) {
        const double magnitude =
            power >= 0 ? static_cast<double>(significand) * EXACT_POWERS_OF_TEN[static_cast<std::size_t>(power)]
                       : static_cast<double>(significand) / EXACT_POWERS_OF_TEN[static_cast<std::size_t>(-power)];
        value = negative ? -magnitude : magnitude;
    } else {
        auto [ptr, error] = std::from_chars(m_text.data() + start, m_text.data() + at, value);
        if (error != std::errc() || ptr != m_text.data() + at || !std::isfinite(value))
            return false;
        // A subnormal result is read by the general reader through the C library; leave that rare case to it.
        if (value != 0 && std::fabs(value) < 0x1p-1022)
            return false;
    }
    // The general reader keeps an integer as one and turns it into a double when asked: "-0" is then 0,
    // without the sign a decimal "-0.0" keeps.
    if (is_integer && value == 0)
        value = 0;
    out = value;
    m_at = at;
    return true;
}

}  // namespace framework::json
