/*
 * Turns UTF-8 bytes into a code point and a code point into bytes, keeping no state between calls.
 * The decoder takes the length and the top bits from the lead byte, then adds six bits for each
 * continuation byte and stops at the first that does not fit. The encoder picks the shortest form
 * by the size of the value.
 */
#include "framework/core/utf8_code_point.h"

namespace framework::core {

Utf8CodePoint decode_utf8_code_point(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t length = 0;
    char32_t value = 0;
    // The bounds of the second byte follow the well-formed table, so overlong forms and surrogates
    // are malformed at their second byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // After E0 a second byte below A0 would spell a value under U+0800, which fits in two
        // bytes; after ED, one above 9F would spell a surrogate.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {UTF8_REPLACEMENT_CHARACTER, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return {UTF8_REPLACEMENT_CHARACTER, i, false};
        const unsigned char next = byte(at + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        // The offending byte is not counted, so it is read afresh as a possible lead: E2 41 gives
        // length 1, then "A".
        if (next < lo || next > hi)
            return {UTF8_REPLACEMENT_CHARACTER, i, false};
        // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 0x03 go into the lead, the low six, 0x29, into the
        // continuation byte.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace framework::core
