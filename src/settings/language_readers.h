#pragma once
// What the settings page's language select shows: the stored language code (empty when the system's
// language is followed), the display name of the list entry holding it, and whether one entry's code is
// it. A stored code the list does not hold names no entry: an empty name, no check mark, nothing corrected.
// Engine thread only; tracked reads of the settings signal, so bound texts follow every settings change.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::settings {

// One language the page offers: its code ("" follows the system) and its display name.
struct LanguageChoice {
    std::string code;
    std::string name;
};

// The stored language; the empty text when none is stored.
[[nodiscard]] std::string current_language();
// The name of the first entry whose code is byte for byte the current language; empty when none is.
[[nodiscard]] std::string current_language_name(const std::vector<LanguageChoice>& choices);
// The select's bound value: the current language.
[[nodiscard]] std::string current_language_value();
[[nodiscard]] bool is_current_language(std::string_view code);

}  // namespace tolvex::settings
