/*
 * Fills a text in one pass from left to right, copying the literal parts and putting argument
 * values in place of the placeholders. When Latin-beside-Han spacing is asked for, the code points
 * on both sides of each join are decoded to decide whether a space goes between them.
 */
#include "framework/i18n/placeholders.h"

#include "framework/core/utf8_code_point.h"

namespace framework::i18n {

namespace {

bool is_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The code point that starts at `at`, or that ends just before `end`; 0 for none or a broken sequence.
char32_t code_point_at(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    const core::Utf8CodePoint point = core::decode_utf8_code_point(text, at);
    return point.is_valid ? point.value : 0;
}

char32_t code_point_before(std::string_view text, std::size_t end) {
    std::size_t start = end;
    // A UTF-8 sequence has at most four bytes, so the walk back over continuation bytes stops
    // there.
    while (start > 0 && end - start < 4) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80)
            return code_point_at(text.substr(0, end), start);
    }
    return 0;
}

bool is_han(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

// Letters only: numbers stand in the tables with their spaces written out, and dates keep none (2025年).
bool is_latin_letter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented
    // letters.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// The 0 that stands for a missing or broken code point is in neither class, so the edges of a text
// never gain a space.
bool needs_space(char32_t left, char32_t right) {
    return (is_han(left) && is_latin_letter(right)) || (is_latin_letter(left) && is_han(right));
}

const Arg* find_arg(std::span<const Arg> args, std::string_view name) {
    for (const auto& arg : args)
        if (arg.name == name)
            return &arg;
    return nullptr;
}

}  // namespace

std::string fill_placeholders(std::string_view text, std::span<const Arg> args, PlaceholderSpacing spacing) {
    const bool spaced = spacing == PlaceholderSpacing::latin_beside_han;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        auto open = text.find("%{", at);
        if (open == std::string_view::npos)
            break;
        // The first "}" closes the name, so in "%{a %{b}" the name reads "a %{b" and is refused;
        // the search then resumes at 2 and fills "%{b}".
        auto close = text.find('}', open + 2);
        if (close == std::string_view::npos)
            break;
        auto name = text.substr(open + 2, close - open - 2);
        bool is_name = !name.empty();
        for (char c : name)
            is_name = is_name && is_name_character(c);
        const Arg* arg = is_name ? find_arg(args, name) : nullptr;
        if (!arg) {
            // Not a placeholder we can fill: keep "%{" and look again after it.
            out.append(text.substr(at, open + 2 - at));
            at = open + 2;
            continue;
        }
        out.append(text.substr(at, open - at));
        const std::string_view value = arg->value;
        // Looks at the output rather than the text, so in "%{a}%{b}" the second value is judged
        // against the end of the first.
        if (spaced && !value.empty() && needs_space(code_point_before(out, out.size()), code_point_at(value, 0)))
            out += ' ';
        out += value;
        at = close + 1;
        // If another placeholder follows directly, this sees its "%" and adds nothing; the next
        // turn decides that join, so no space is doubled.
        if (spaced && !value.empty() && needs_space(code_point_before(value, value.size()), code_point_at(text, at)))
            out += ' ';
    }
    // Also carries over an unclosed "%{" unchanged.
    out.append(text.substr(at));
    return out;
}

}  // namespace framework::i18n
