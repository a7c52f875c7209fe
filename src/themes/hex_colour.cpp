// Reading and writing hexadecimal colour texts.

#include "themes/hex_colour.h"

#include "framework/ui/theme/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace tolvex::themes {

namespace {

// Unicode white space, as trimmed from both ends of a colour text: a colour pasted from a web page
// or a document may carry a no-break space or a line separator. The text is UTF-8.
constexpr std::array<char32_t, 25> WHITE_SPACE{
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool is_white_space(char32_t code_point) {
    return std::find(WHITE_SPACE.begin(), WHITE_SPACE.end(), code_point) != WHITE_SPACE.end();
}

// The code point that starts at `at` and its length in bytes, or a length of 0 for a byte that does not
// start a well-formed sequence of up to three bytes (every white space character fits in three).
struct Decoded {
    char32_t code_point = 0;
    std::size_t length = 0;
};

Decoded decode_at(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    if ((lead & 0xE0) == 0xC0 && continuation(at + 1))
        return {static_cast<char32_t>(((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F)), 2};
    if ((lead & 0xF0) == 0xE0 && continuation(at + 1) && continuation(at + 2))
        return {static_cast<char32_t>(((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F)), 3};
    return {};
}

// The length of the white space character that ends at `end` (exclusive), or 0.
std::size_t white_space_before(std::string_view text, std::size_t end) {
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        const Decoded decoded = decode_at(text, end - length);
        if (decoded.length == length)
            return is_white_space(decoded.code_point) ? length : 0;
    }
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const Decoded decoded = decode_at(text, 0);
        if (decoded.length == 0 || !is_white_space(decoded.code_point))
            break;
        text.remove_prefix(decoded.length);
    }
    while (!text.empty()) {
        std::size_t const length = white_space_before(text, text.size());
        if (length == 0)
            break;
        text.remove_suffix(length);
    }
    return text;
}

std::uint8_t colour_byte(float unit) {
    const float scaled = std::round(std::clamp(unit, 0.0f, 1.0f) * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

void append_byte(std::string& text, std::uint8_t value) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    text.push_back(DIGITS[value >> 4]);
    text.push_back(DIGITS[value & 0x0F]);
}

}  // namespace

std::optional<Hsla> parse_hex_colour(std::string_view text) {
    text = trim_white_space(text);
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);

    // The platform's reader takes the four lengths with exactly one "#".
    const auto rgba = framework::ui::parse_hex_colour("#" + std::string(text));
    if (!rgba)
        return std::nullopt;
    return to_hsla(Rgba{rgba->r, rgba->g, rgba->b, rgba->a});
}

Hsla parse_hex_colour_or_fallback(std::string_view text) {
    return parse_hex_colour(text).value_or(FALLBACK_COLOUR);
}

std::string hex_colour_text(Hsla colour) {
    const Rgba rgba = to_rgba(colour);
    std::string text;
    text.reserve(9);
    text.push_back('#');
    append_byte(text, colour_byte(rgba.r));
    append_byte(text, colour_byte(rgba.g));
    append_byte(text, colour_byte(rgba.b));
    std::uint8_t const alpha = colour_byte(rgba.a);
    if (alpha != 255)
        append_byte(text, alpha);
    return text;
}

}  // namespace tolvex::themes
