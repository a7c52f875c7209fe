#pragma once
// The locale tables as the source tree holds them, read once per test run: the file's text, its keys in
// the order it lists them and the parsed values, for the checks of their shape and of their wording.
// Test thread only.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {

using LocaleJson = nlohmann::ordered_json;

inline constexpr std::string_view LOCALE_LANGUAGES[] = {"en", "es", "pt-BR", "zh"};

struct LocaleTable {
    std::string text;
    std::vector<std::string> keys_in_file_order;
    LocaleJson values;
    std::string error;  // empty when the file was read and parsed
};

// The table of one of LOCALE_LANGUAGES, loaded on first use.
[[nodiscard]] const LocaleTable& locale_table(std::string_view language);

// The text of a key in a language, empty when the table lacks it (the key-set checks report that).
[[nodiscard]] std::string locale_text(std::string_view language, std::string_view key);

}  // namespace tolvex::testing
