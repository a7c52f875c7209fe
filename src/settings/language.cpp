/*
 * Decides between the chosen language and the interface locale by the shape of the chosen text
 * alone. The check cuts the text at each dash and tests the pieces in turn; no list of known
 * languages is consulted, so a well-formed but unknown tag passes.
 */
#include "settings/language.h"

#include "framework/i18n/interface_locale.h"

namespace tolvex::settings {

namespace {

// The longest tag worth handing on; real tags are far shorter.
constexpr std::size_t MAX_TAG_BYTES = 35;
constexpr std::size_t MAX_SUBTAG_BYTES = 8;

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool is_language_tag(std::string_view text) {
    if (text.empty() || text.size() > MAX_TAG_BYTES)
        return false;
    bool is_first = true;
    while (true) {
        auto dash = text.find('-');
        auto subtag = text.substr(0, dash);
        if (subtag.empty() || subtag.size() > MAX_SUBTAG_BYTES)
            return false;
        for (char c : subtag)
            if (!is_letter(c) && !(is_digit(c) && !is_first))
                return false;
        // One letter is too short only in first place: "x-en" fails here, while "en-x" passes.
        if (is_first && subtag.size() < 2)
            return false;
        is_first = false;
        if (dash == std::string_view::npos)
            return true;
        // Drops the subtag with its dash. A trailing dash, as in "en-", leaves an empty rest,
        // which the next turn refuses.
        text.remove_prefix(dash + 1);
    }
}

std::string effective_language(const std::optional<std::string>& chosen) {
    if (chosen && is_language_tag(*chosen))
        return *chosen;
    return framework::i18n::interface_locale();
}

}  // namespace tolvex::settings
