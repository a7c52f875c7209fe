/*
 * Reads the process environment afresh on each call and stores nothing between calls.
 * locale_from_environment chooses which variable counts and passes its text to
 * language_tag_from_locale_name, which checks and rewrites it. The two overrides compare the whole
 * text exactly, letter case included.
 */
#include "framework/desktop/environment_reader.h"

#include <algorithm>
#include <cstdlib>

namespace framework::desktop {

namespace {

// Unset and empty look the same to callers. The view points into the environment's own storage, so
// it must not be kept across a change to that variable.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

bool is_c_locale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.") || name.starts_with("C@");
}

}  // namespace

std::optional<std::string> language_tag_from_locale_name(std::string_view name) {
    if (name.empty() || is_c_locale(name))
        return std::nullopt;
    // A missing mark gives npos, the largest value, so min picks the earlier mark or keeps the
    // whole name: "pt_BR@euro" is cut at 5.
    name = name.substr(0, std::min(name.find('.'), name.find('@')));
    if (name.empty() || name.size() > MAX_LANGUAGE_TAG_BYTES)
        return std::nullopt;
    std::string tag;
    for (char c : name) {
        const bool is_alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (c == '_' || c == '-')
            tag += '-';
        else if (is_alnum)
            tag += c;
        else
            return std::nullopt;
    }
    if (tag.front() == '-' || tag.back() == '-')
        return std::nullopt;
    return tag;
}

std::optional<std::string> locale_from_environment() {
    std::string_view locale = variable("LC_ALL");
    // "C" is not empty, so LC_ALL=C ends the search here and gives no locale, whatever LANG holds.
    if (locale.empty())
        locale = variable("LC_MESSAGES");
    if (locale.empty())
        locale = variable("LANG");
    // gettext reads LANGUAGE (a list such as "pt_BR:en") first, but only when the locale is not C.
    if (!locale.empty() && !is_c_locale(locale)) {
        std::string_view languages = variable("LANGUAGE");
        // Without a colon the whole text is the first entry. An empty or unusable entry gives no
        // tag, and the locale chosen above is used instead.
        const std::string_view first = languages.substr(0, languages.find(':'));
        if (auto tag = language_tag_from_locale_name(first))
            return tag;
    }
    return language_tag_from_locale_name(locale);
}

std::optional<bool> reduced_motion_override() {
    const std::string_view value = variable(REDUCED_MOTION_VARIABLE);
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

std::optional<Appearance> appearance_override() {
    const std::string_view value = variable(APPEARANCE_VARIABLE);
    if (value == "dark")
        return Appearance::Dark;
    if (value == "light")
        return Appearance::Light;
    return std::nullopt;
}

}  // namespace framework::desktop
