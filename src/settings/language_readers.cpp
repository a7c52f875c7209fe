/*
 * Takes the language out of the settings signal in one place and compares it with the codes of the
 * offered entries. A missing language becomes the empty text, so an entry with the code "" matches
 * it.
 */
#include "settings/language_readers.h"

#include "settings/settings_store.h"

namespace tolvex::settings {

std::string current_language() {
    return use_settings_ctx().with([](const Settings& s) { return s.language.value_or(std::string()); });
}

std::string current_language_name(const std::vector<LanguageChoice>& choices) {
    const std::string current = current_language();
    for (const LanguageChoice& choice : choices) {
        if (choice.code == current)
            return choice.name;
    }
    return {};
}

std::string current_language_value() {
    return current_language();
}

bool is_current_language(std::string_view code) {
    return code == current_language();
}

}  // namespace tolvex::settings
