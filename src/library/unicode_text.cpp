#include "library/unicode_text.h"

#include "framework/core/utf8_code_point.h"

#include <QChar>

#include <algorithm>

namespace tolvex::library {

namespace {

using framework::core::append_utf8;
using framework::core::decode_utf8_code_point;

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t SMALL_SIGMA = 0x03C3;
constexpr char32_t FINAL_SIGMA = 0x03C2;
constexpr char32_t CAPITAL_DOTTED_I = 0x0130;
constexpr char32_t COMBINING_DOT_ABOVE = 0x0307;

// Cased: general categories Lu, Ll and Lt. (Other_Lowercase and Other_Uppercase, a few modifier and
// circled letters, are left out: they only matter next to a Σ.)
bool is_cased(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase ||
           category == QChar::Letter_Titlecase;
}

// Case_Ignorable: marks, format characters, modifier letters and symbols, and the word-inner
// punctuation of the word-break rules (apostrophes, full stops, colons, middle dots).
bool is_case_ignorable(char32_t c) {
    switch (c) {
        case 0x0027:
        case 0x002E:
        case 0x003A:
        case 0x00B7:
        case 0x0387:
        case 0x05F4:
        case 0x2018:
        case 0x2019:
        case 0x2024:
        case 0x2027:
        case 0xFE13:
        case 0xFE52:
        case 0xFE55:
        case 0xFF07:
        case 0xFF0E:
        case 0xFF1A:
            return true;
        default:
            break;
    }
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Format ||
           category == QChar::Letter_Modifier || category == QChar::Symbol_Modifier;
}

// The Final_Sigma condition for the Σ at index i: a cased letter before it (case-ignorables between),
// and no cased letter after it (case-ignorables between).
bool is_final_sigma(const std::u32string& text, std::size_t i) {
    bool cased_before = false;
    for (std::size_t j = i; j > 0; --j) {
        const char32_t c = text[j - 1];
        if (is_case_ignorable(c))
            continue;
        cased_before = is_cased(c);
        break;
    }
    if (!cased_before)
        return false;
    for (std::size_t j = i + 1; j < text.size(); ++j) {
        const char32_t c = text[j];
        if (is_case_ignorable(c))
            continue;
        return !is_cased(c);
    }
    return true;
}

void append_lower_unicode(std::string& out, std::string_view text) {
    std::u32string code_points;
    code_points.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8_code_point(text, at);
        code_points.push_back(decoded.value);
        at += decoded.length;
    }
    // The full lower-case mapping is the simple one of every character except two: U+0130 maps to two
    // code points, and a capital sigma depends on its context (the other special cases of lower case
    // belong to particular languages). So each character goes through Qt's simple mapping, a table
    // lookup, without building a string of its own.
    for (std::size_t i = 0; i < code_points.size(); ++i) {
        const char32_t c = code_points[i];
        if (c == CAPITAL_DOTTED_I) {
            append_utf8(out, U'i');
            append_utf8(out, COMBINING_DOT_ABOVE);
        } else if (c == CAPITAL_SIGMA) {
            append_utf8(out, is_final_sigma(code_points, i) ? FINAL_SIGMA : SMALL_SIGMA);
        } else {
            append_utf8(out, QChar::toLower(c));
        }
    }
}

}  // namespace

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t word_start = 0;
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = decode_utf8_code_point(text, at);
        const bool space = decoded.is_valid && is_white_space(decoded.value);
        if (space && in_word) {
            words.push_back(text.substr(word_start, at - word_start));
            in_word = false;
        } else if (!space && !in_word) {
            word_start = at;
            in_word = true;
        }
        at += decoded.length;
    }
    if (in_word)
        words.push_back(text.substr(word_start));
    return words;
}

void append_lower_case(std::string& out, std::string_view text) {
    // One pass for ASCII text, the common case in a music library; at the first other byte the whole
    // text goes through the Unicode path instead (a final sigma looks at what comes before it).
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out.resize(start);
            append_lower_unicode(out, text);
            return;
        }
        *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::string lower_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_lower_case(out, text);
    return out;
}

}  // namespace tolvex::library
