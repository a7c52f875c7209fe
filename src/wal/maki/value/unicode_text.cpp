#include "wal/maki/value/unicode_text.h"

namespace tolvex::wal::maki {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower_char(c);
    return out;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_upper_char(c);
    return out;
}

bool ascii_equal_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower_char(a[i]) != ascii_lower_char(b[i]))
            return false;
    }
    return true;
}

bool ascii_starts_with_ignore_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_equal_ignore_case(text.substr(0, prefix.size()), prefix);
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += decode_utf8_code_point(text, at).length)
        ++count;
    return count;
}

std::int64_t utf16_length(std::string_view text) {
    std::int64_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const CodePoint cp = decode_utf8_code_point(text, at);
        units += cp.value >= 0x10000 ? 2 : 1;
        at += cp.length;
    }
    return units;
}

std::string utf16_substring(std::string_view text, std::int32_t start, std::int32_t length) {
    const std::int64_t total = utf16_length(text);
    if (length == 0 || start >= total)
        return {};
    const std::int64_t first = start < 0 ? 0 : start;
    const std::int64_t end = (length < 0 || first + length > total) ? total : first + length;
    std::string out;
    std::int64_t unit = 0;
    std::size_t at = 0;
    while (at < text.size() && unit < end) {
        const CodePoint cp = decode_utf8_code_point(text, at);
        const std::int64_t width = cp.value >= 0x10000 ? 2 : 1;
        const bool starts_inside = unit >= first;
        const bool ends_inside = unit + width <= end;
        if (starts_inside && ends_inside)
            append_utf8(out, cp.value);
        else if (unit + width > first)
            append_utf8(out, REPLACEMENT_CHARACTER);  // one surrogate half of a cut pair
        unit += width;
        at += cp.length;
    }
    return out;
}

std::int64_t utf16_index(std::string_view text, std::size_t byte_position) {
    std::int64_t units = 0;
    std::size_t at = 0;
    while (at < text.size() && at < byte_position) {
        const CodePoint cp = decode_utf8_code_point(text, at);
        units += cp.value >= 0x10000 ? 2 : 1;
        at += cp.length;
    }
    return units;
}

std::strong_ordering compare_utf16(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb)
                return ca <=> cb;
            ++i;
            ++j;
            continue;
        }
        const CodePoint pa = decode_utf8_code_point(a, i);
        const CodePoint pb = decode_utf8_code_point(b, j);
        // A character above U+FFFF compares by its lead surrogate (D800 to DBFF) against a BMP character.
        const auto key = [](char32_t c, char32_t other) -> char32_t {
            if (c >= 0x10000 && other < 0x10000)
                return 0xD800 + ((c - 0x10000) >> 10);
            return c;
        };
        const char32_t ka = key(pa.value, pb.value);
        const char32_t kb = key(pb.value, pa.value);
        if (ka != kb)
            return ka <=> kb;
        i += pa.length;
        j += pb.length;
    }
    return (a.size() - i == 0 ? 0 : 1) <=> (b.size() - j == 0 ? 0 : 1);
}

}  // namespace tolvex::wal::maki
