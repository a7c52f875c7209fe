// The readers of theme colours: colour texts as palettes hold them and as the theme editor takes them,
// the platform's "cssVars" theme text (shared themes come from outside), and a stored palette with the
// colours derived from it. Promises held: a colour read is in range; a six- or eight-digit colour keeps
// its bytes when the theme editor writes it back; a theme text stays within its caps; every colour derived
// from a palette is a finite colour in range.

#include "framework/json/json.h"
#include "framework/ui/theme/colour.h"
#include "framework/ui/theme/theme.h"
#include "fuzz/support/fuzz_support.h"
#include "persist/theme_json.h"
#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"

#include <cctype>
#include <cmath>

namespace {

namespace themes = tolvex::themes;
namespace ui = framework::ui;
using tolvex::fuzz::check;

bool in_range(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

bool is_sane(const themes::Hsla& colour) {
    return in_range(colour.h) && in_range(colour.s) && in_range(colour.l) && in_range(colour.a);
}

bool is_sane(const ui::Rgba& colour) {
    return in_range(colour.r) && in_range(colour.g) && in_range(colour.b) && in_range(colour.a);
}

// "#" and six or eight hexadecimal digits, as the editor writes them: upper case, no opaque alpha.
std::optional<std::string> editor_form(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#')
        return std::nullopt;
    std::string out = "#";
    for (char c : text.substr(1)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (out.size() == 9 && out.ends_with("FF"))
        out.resize(7);
    return out;
}

void check_colour_text(std::string_view text) {
    if (const auto rgba = ui::parse_hex_colour(text))
        check(is_sane(*rgba), "a platform colour outside 0..1");
    const auto colour = themes::parse_hex_colour(text);
    if (!colour)
        return;
    check(is_sane(*colour), "a theme colour outside its ranges");
    const std::string written = themes::hex_colour_text(*colour);
    if (const auto expected = editor_form(text))
        check(written == *expected, "a colour changed its bytes on its way through the theme editor");
    const auto again = themes::parse_hex_colour(written);
    check(again.has_value() && themes::hex_colour_text(*again) == written, "a written colour does not read back");
}

void check_css_vars(std::string_view text) {
    auto theme = ui::Theme::from_css_vars(text);
    if (!theme) {
        check(!theme.error().empty(), "a theme text error without a text");
        return;
    }
    check(theme->colours().size() <= ui::MAX_THEME_VARIABLES && theme->numbers().size() <= ui::MAX_THEME_VARIABLES,
          "a theme text beyond the variable cap was read");
    for (const auto& [name, pair] : theme->colours())
        check(!name.empty() && name.size() <= ui::MAX_THEME_NAME_BYTES && is_sane(pair.light) && is_sane(pair.dark),
              "a theme colour variable is out of bounds");
    for (const auto& [name, number] : theme->numbers())
        check(!name.empty() && name.size() <= ui::MAX_THEME_NAME_BYTES && std::isfinite(number),
              "a theme number variable is out of bounds");
}

void check_palette(std::string_view text) {
    auto value = framework::json::parse_strict(text);
    if (!value)
        return;
    auto palette = tolvex::persist::read_palette(*value);
    if (!palette)
        return;
    check(in_range(palette->tint), "a stored tint outside 0..1 was read");
    for (const auto& colour :
         {palette->accent, palette->surface, palette->gradient[0], palette->gradient[1], palette->gradient[2]})
        check_colour_text(colour);
    const auto theme = themes::derive_theme_colors(*palette);
    for (const auto& [name, pair] : theme.vars)
        check(is_sane(pair.light) && is_sane(pair.dark), "a derived colour is not a colour");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = tolvex::fuzz::text_of(data, size);
    check_colour_text(text);
    check_css_vars(text);
    check_palette(text);
    return 0;
}
