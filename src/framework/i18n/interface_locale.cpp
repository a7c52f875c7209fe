/*
 * Derives a language tag from the environment by converting each variable in turn and bounding the
 * first that converts. A value that names no language does not end the search: with LC_ALL=C and
 * LANG=de_DE.UTF-8 the result is "de-DE".
 */
#include "framework/i18n/interface_locale.h"

#include "framework/core/utf8_repair.h"

#include <cstdlib>

namespace framework::i18n {

namespace {

bool is_tag_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::optional<std::string> locale_tag(std::string_view posix_locale) {
    // language[_territory][.codeset][@modifier]
    auto name = posix_locale.substr(0, posix_locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::nullopt;
    std::string tag(name);
    for (char& c : tag) {
        // Must come before the check below, which refuses an underscore.
        if (c == '_')
            c = '-';
        if (!is_tag_character(c))
            return std::nullopt;
    }
    return tag;
}

std::string bounded_locale(std::string_view text) {
    // The cut counts bytes and may split a character; the whole text then gives way to the
    // default.
    auto cut = text.substr(0, MAX_LOCALE_BYTES);
    if (!core::is_valid_utf8(cut))
        return std::string(DEFAULT_LOCALE);
    return std::string(cut);
}

std::string interface_locale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        if (auto tag = locale_tag(value))
            return bounded_locale(*tag);
    }
    return std::string(DEFAULT_LOCALE);
}

}  // namespace framework::i18n
