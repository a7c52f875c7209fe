// The settings text, read as the settings store reads it at start, and what the program makes of a read
// record at once: the language it follows and the theme it dresses the interface in. Promises held: a
// record that reads is saved as a text that reads back as the same record; every colour derived from it
// is a finite colour in range; a chosen language tag is followed.

#include "fuzz/support/fuzz_support.h"
#include "settings/language.h"
#include "settings/settings_json.h"
#include "themes/derive_theme_colors.h"
#include "themes/theme_resolution.h"

#include <cmath>

namespace {

namespace themes = tolvex::themes;
using tolvex::fuzz::check;

bool in_range(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

bool is_sane(const themes::Hsla& colour) {
    return in_range(colour.h) && in_range(colour.s) && in_range(colour.l) && in_range(colour.a);
}

void check_theme(const themes::ResolvedTheme& theme) {
    for (const auto& [name, pair] : theme.vars)
        check(is_sane(pair.light) && is_sane(pair.dark), "a derived theme colour is not a colour");
    for (float radius : {theme.radius, theme.radius_sm, theme.radius_lg, theme.radius_xl})
        check(std::isfinite(radius) && radius >= 0.0f, "a corner radius is not a length");
    if (theme.backdrop)
        check(in_range(theme.backdrop->opacity), "a backdrop opacity outside 0..1");
    for (const auto name : themes::DERIVED_VARIABLES)
        for (auto appearance : {themes::Appearance::Light, themes::Appearance::Dark, themes::Appearance::System}) {
            const auto pair = themes::theme_var_lookup(theme, name, appearance);
            check(is_sane(pair.light) && is_sane(pair.dark), "a theme preview colour is not a colour");
        }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto settings = tolvex::settings::parse_settings(tolvex::fuzz::text_of(data, size));
    if (!settings) {
        check(!settings.error().text.empty(), "a settings error without a text");
        return 0;
    }
    auto text = tolvex::settings::settings_text(*settings);
    check(text.has_value(), "read settings could not be saved");
    auto again = tolvex::settings::parse_settings(*text);
    check(again.has_value(), "saved settings do not read");
    check(*again == *settings, "the settings changed on their way through storage");

    const std::string language = tolvex::settings::effective_language(settings->language);
    if (settings->language && tolvex::settings::is_language_tag(*settings->language))
        check(language == *settings->language, "a chosen language tag is not followed");

    check_theme(themes::resolve_theme(settings->color_theme, settings->custom_theme, settings->saved_themes));
    for (const auto& saved : settings->saved_themes)
        check_theme(themes::derive_theme_colors(saved.palette));
    return 0;
}
