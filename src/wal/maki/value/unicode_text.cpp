#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <cstring>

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

namespace {

bool is_ascii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The number of ASCII bytes from `at` on, read eight at a time.
std::size_t ascii_run(std::string_view text, std::size_t at) {
    std::size_t end = at;
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;
    for (std::uint64_t word = 0; end + sizeof(word) <= text.size(); end += sizeof(word)) {
        std::memcpy(&word, text.data() + end, sizeof(word));
        if ((word & HIGH_BITS) != 0)
            break;
    }
    while (end < text.size() && is_ascii(text[end]))
        ++end;
    return end - at;
}

// The length of the two texts' common first bytes, compared a block at a time.
std::size_t common_prefix(std::string_view a, std::string_view b) {
    constexpr std::size_t BLOCK = 4096;
    const std::size_t length = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at + BLOCK <= length && std::memcmp(a.data() + at, b.data() + at, BLOCK) == 0)
        at += BLOCK;
    while (at < length && a[at] == b[at])
        ++at;
    return at;
}

// UTF-16 units of a code point: 2 above U+FFFF.
std::int64_t utf16_width(char32_t value) {
    return value >= 0x10000 ? 2 : 1;
}

}  // namespace

// The walks below step over ASCII bytes without decoding them: texts are mostly ASCII, and at the engine's
// text cap a decoded walk costs several times a plain scan.

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t run = ascii_run(text, at);
        count += run;
        at += run;
        if (at < text.size()) {
            at += decode_utf8_code_point(text, at).length;
            ++count;
        }
    }
    return count;
}

std::int64_t utf16_length(std::string_view text) {
    return utf16_index(text, text.size());
}

std::string utf16_substring(std::string_view text, std::int32_t start, std::int32_t length) {
    const std::int64_t total = utf16_length(text);
    if (length == 0 || start >= total)
        return {};
    const std::int64_t first = start < 0 ? 0 : start;
    const std::int64_t end = (length < 0 || first + length > total) ? total : first + length;
    std::string out;
    // Characters that stay as they are go over in runs of bytes; a malformed one becomes U+FFFD.
    std::size_t run = std::string_view::npos;
    std::size_t at = 0;
    const auto end_run = [&] {
        if (run != std::string_view::npos)
            out.append(text.substr(run, at - run));
        run = std::string_view::npos;
    };
    std::int64_t unit = 0;
    while (at < text.size() && unit < end) {
        if (is_ascii(text[at])) {
            // A run of ASCII bytes, cut where the units start and end.
            std::size_t length = ascii_run(text, at);
            if (unit < first) {
                const auto skipped =
                    static_cast<std::size_t>(std::min<std::int64_t>(first - unit, std::int64_t(length)));
                unit += std::int64_t(skipped);
                at += skipped;
                length -= skipped;
                if (length == 0)
                    continue;
            }
            length = static_cast<std::size_t>(std::min<std::int64_t>(end - unit, std::int64_t(length)));
            if (run == std::string_view::npos)
                run = at;
            unit += std::int64_t(length);
            at += length;
            continue;
        }
        const CodePoint cp = decode_utf8_code_point(text, at);
        const std::int64_t width = utf16_width(cp.value);
        const bool inside = unit >= first && unit + width <= end;
        if (inside && cp.is_valid) {
            if (run == std::string_view::npos)
                run = at;
        } else {
            end_run();
            if (inside)
                append_utf8(out, cp.value);
            else if (unit + width > first)
                append_utf8(out, REPLACEMENT_CHARACTER);  // one surrogate half of a cut pair
        }
        unit += width;
        at += cp.length;
    }
    end_run();
    return out;
}

std::int64_t utf16_index(std::string_view text, std::size_t byte_position) {
    std::int64_t units = 0;
    std::size_t at = 0;
    const std::size_t stop = std::min(byte_position, text.size());
    while (at < stop) {
        if (is_ascii(text[at])) {
            const std::size_t run = std::min(ascii_run(text, at), stop - at);
            units += std::int64_t(run);
            at += run;
            continue;
        }
        const CodePoint cp = decode_utf8_code_point(text, at);
        units += utf16_width(cp.value);
        at += cp.length;
    }
    return units;
}

std::size_t find_text(std::string_view text, std::string_view part) {
    if (part.empty())
        return 0;
    if (part.size() > text.size())
        return std::string_view::npos;
    // The C library's memmem is linear in the worst case (two-way matching for long parts).
    const void* found = ::memmem(text.data(), text.size(), part.data(), part.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

std::string with_line_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
            out.push_back('\n');
            ++at;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

std::strong_ordering compare_utf16(std::string_view a, std::string_view b) {
    // Equal first bytes are equal units whatever they encode: the walk starts where the texts part, back
    // at the byte that begins the character there (any byte that is no continuation byte begins one).
    std::size_t start = common_prefix(a, b);
    if (start > 0) {
        --start;
        while (start > 0 && is_continuation(a[start]))
            --start;
    }
    std::size_t i = start;
    std::size_t j = start;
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
