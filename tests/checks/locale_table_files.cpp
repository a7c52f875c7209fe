// Reads the locale tables from assets/locales of the source tree; see locale_table_files.h.

#include "checks/locale_table_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace tolvex::testing {

namespace {

// The folder is built from TOLVEX_TEST_SOURCE_DIR on each call, so the variable must be set before
// the first table is loaded.
std::filesystem::path locales_folder() {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "assets" / "locales";
}

// Binary mode keeps line endings as stored, which the byte-for-byte layout check relies on.
std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parses one table and keeps the top-level keys in the order the file lists them, duplicates
// included, which the parsed object alone would hide.
LocaleTable load_table(std::string_view language) {
    LocaleTable table;
    const auto path = locales_folder() / (std::string(language) + ".json");
    if (!std::filesystem::exists(path)) {
        table.error = "missing " + path.string();
        return table;
    }
    table.text = read_whole_file(path);
    auto keep_top_level_keys = [&](int depth, LocaleJson::parse_event_t event, LocaleJson& parsed) {
        // Keys of the outermost object arrive at depth 1; keys of nested objects come deeper and
        // are passed over.
        if (event == LocaleJson::parse_event_t::key && depth == 1)
            table.keys_in_file_order.push_back(parsed.get<std::string>());
        // Returning false would drop the element from the parsed result.
        return true;
    };
    try {
        // A parse error throws before the assignment, so values stays null while
        // keys_in_file_order may already hold the keys read so far.
        table.values = LocaleJson::parse(table.text, keep_top_level_keys);
    } catch (const LocaleJson::exception& e) {
        table.error = e.what();
    }
    return table;
}

}  // namespace

const LocaleTable& locale_table(std::string_view language) {
    // The first call loads all the languages; std::less<> lets find take a string_view without
    // building a string.
    static const std::map<std::string, LocaleTable, std::less<>> tables = [] {
        std::map<std::string, LocaleTable, std::less<>> loaded;
        for (auto each : LOCALE_LANGUAGES)
            loaded.emplace(std::string(each), load_table(each));
        return loaded;
    }();
    // The language must be one of LOCALE_LANGUAGES, as the result of find is dereferenced
    // directly.
    return tables.find(language)->second;
}

std::string locale_text(std::string_view language, std::string_view key) {
    const auto& values = locale_table(language).values;
    const auto found = values.find(std::string(key));
    return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace tolvex::testing
