/*
 * Writes a palette as one line of text and finds a palette in text that may hold anything else
 * besides. The reader splits the text into lower-cased tokens once and then searches that list
 * separately for each trait. Colours count by position, in the order accent, from, via, to,
 * surface, which the writer and the reader must share; tint, corners and glow are recognised
 * wherever they stand. Only missing colours make reading fail, as the other traits have defaults.
 */
#include "themes/theme_share.h"

#include "framework/core/hex_digit.h"
#include "framework/core/utf8_prefix.h"
#include "themes/hex_colour.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tolvex::themes {

namespace {

// These words must stay the ones that read_shared_palette looks for, or a shared corner style
// would come back as soft.
const char* corners_word(Corners corners) {
    switch (corners) {
        case Corners::Sharp:
            return "sharp";
        case Corners::Round:
            return "round";
        case Corners::Soft:
            break;
    }
    return "soft";
}

// Since colons and commas separate, "accent:#3366CC," yields the tokens "accent" and "#3366cc".
bool is_separator(QChar c) {
    return c.isSpace() || c == u',' || c == u':' || c == u';';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal number grammar: sign, digits with an optional point (a digit on one side at least), an
// optional exponent; "inf", "infinity" and "nan" after the sign.
std::optional<double> read_number(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::string_view rest = text.substr(i);
    // Tokens arrive in lower case, so only the lower-case spellings are compared.
    if (rest == "inf" || rest == "infinity" || rest == "nan")
        return std::strtod(std::string(text).c_str(), nullptr);
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." alone
    // fails.
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < text.size() && is_digit(text[i]))
            ++i, ++exponent;
        // An "e" without digits rejects the whole text, so "1e" is not read as 1.
        if (exponent == 0)
            return std::nullopt;
    }
    // The whole text must fit the grammar before std::strtod sees it, because std::strtod alone
    // would accept hexadecimal forms such as "0x1f" and ignore trailing letters.
    if (i != text.size())
        return std::nullopt;
    return std::strtod(std::string(text).c_str(), nullptr);
}

bool has_token(const std::vector<std::string>& tokens, std::string_view word) {
    return std::ranges::find(tokens, word) != tokens.end();
}

// The first readable percentage wins over any intensity word, wherever the two stand in the text.
float shared_tint(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        if (token.size() < 2 || token.back() != '%')
            continue;
        const auto number = read_number(std::string_view(token).substr(0, token.size() - 1));
        // A NaN never becomes a tint: the token is passed over.
        if (!number || std::isnan(*number))
            continue;
        // Out-of-range numbers are clamped, not refused: "150%" and "inf%" give 1, "-5%" gives 0.
        return static_cast<float>(std::clamp(*number / 100.0, 0.0, 1.0));
    }
    constexpr std::array<std::pair<std::string_view, float>, 4> TINT_WORDS{
        {{"neutral", 0.0f}, {"subtle", 0.3f}, {"tinted", 0.5f}, {"rich", 0.7f}}};
    // The order of this table decides, not that of the text: "rich subtle" gives 0.3 because
    // "subtle" is tried first.
    for (const auto& [word, tint] : TINT_WORDS) {
        if (has_token(tokens, word))
            return tint;
    }
    return 0.3f;
}

}  // namespace

std::string theme_share_text(const Palette& palette) {
    std::string text(SHARE_TEXT_PREFIX);
    const std::array<const std::string*, 5> colours{&palette.accent, &palette.gradient[0], &palette.gradient[1],
                                                    &palette.gradient[2], &palette.surface};
    for (const std::string* colour : colours) {
        // Each colour is parsed and written anew, so the palette's own text is never copied into
        // the shared line.
        text += hex_colour_text(parse_hex_colour_or_fallback(*colour));
        text += ", ";
    }
    const float percent = std::round(palette.tint * 100.0f);
    // A NaN, infinite, zero or negative tint is written as 0%. The cap of 1e9 keeps std::lround
    // within a 32-bit long.
    const long whole = std::isfinite(percent) && percent > 0.0f ? std::lround(std::min(percent, 1e9f)) : 0L;
    text += std::to_string(whole) + "%, ";
    text += corners_word(palette.corners);
    text += palette.glow ? ", glow" : ", flat";
    return text;
}

std::vector<std::string> split_theme_tokens(std::string_view text) {
    const std::string_view bounded = framework::core::utf8_prefix(text, MAX_SHARE_TEXT_BYTES);
    const QString whole = QString::fromUtf8(bounded.data(), static_cast<qsizetype>(bounded.size()));
    std::vector<std::string> tokens;
    // A start of -1 means that no token is open, so runs of separators produce no empty tokens.
    qsizetype start = -1;
    // The loop goes one step past the last character to close a token that ends with the text;
    // `ends` tests the size first, so that step reads no character.
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        const bool ends = i == whole.size() || is_separator(whole[i]);
        if (!ends) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0)
            tokens.push_back(whole.mid(start, i - start).toLower().toStdString());
        start = -1;
    }
    return tokens;
}

std::optional<std::string> colour_token(std::string_view token) {
    if (token.starts_with('#'))
        token.remove_prefix(1);
    // With one "#" removed, exactly six characters must remain: "3366cc" passes, while "#36c" and
    // "##3366cc" do not.
    if (token.size() != 6)
        return std::nullopt;
    for (const char c : token) {
        // The tokens are in lower case already.
        if (!framework::core::hex_digit_value(c))
            return std::nullopt;
    }
    return "#" + std::string(token);
}

std::optional<Palette> read_shared_palette(std::string_view text) {
    const std::vector<std::string> tokens = split_theme_tokens(text);
    std::vector<std::string> colours;
    for (const std::string& token : tokens) {
        if (auto colour = colour_token(token)) {
            colours.push_back(std::move(*colour));
            // Later colours are ignored; the other traits are still looked for in all the tokens,
            // including those after the fifth colour.
            if (colours.size() == 5)
                break;
        }
    }
    if (colours.size() < 5)
        return std::nullopt;
    Palette palette;
    palette.accent = colours[0];
    palette.gradient = {colours[1], colours[2], colours[3]};
    palette.surface = colours[4];
    palette.tint = shared_tint(tokens);
    // The order of these tests settles a text with several corner words: "round sharp" gives
    // Sharp.
    palette.corners = has_token(tokens, "sharp")   ? Corners::Sharp
                      : has_token(tokens, "soft")  ? Corners::Soft
                      : has_token(tokens, "round") ? Corners::Round
                                                   : Corners::Soft;
    // The word "flat" is never looked for; glow is off simply because "glow" is absent.
    palette.glow = has_token(tokens, "glow");
    palette.backdrop.reset();
    return palette;
}

}  // namespace tolvex::themes
