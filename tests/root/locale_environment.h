#pragma once
// The interface language in tests of the start-up and the root: LocaleEnvironment sets the locale
// variables for one test and puts the previous values back; locale_table_text reads a text from the
// locale tables in assets/locales; LOCALE_CASES pairs environment languages with the table they pick.
// Test thread only.

#include "support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvex::testing {

class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* lang) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// The text of `key` in the table of `tag` ("es", "pt-BR") in assets/locales.
inline std::string locale_table_text(std::string_view tag, std::string_view key) {
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    const auto path =
        std::filesystem::path(source ? source : ".") / "assets" / "locales" / (std::string(tag) + ".json");
    return nlohmann::json::parse(read_file(path)).at(std::string(key)).get<std::string>();
}

struct LocaleCase {
    std::string_view name;
    const char* lang;
    std::string_view table;
};

inline constexpr LocaleCase LOCALE_CASES[] = {
    {"spanish", "es_ES.UTF-8", "es"},
    {"brazilian_portuguese", "pt_BR.UTF-8", "pt-BR"},
    {"chinese", "zh_CN.UTF-8", "zh"},
    {"french_has_no_table_so_english", "fr_FR.UTF-8", "en"},
};

}  // namespace tolvex::testing
