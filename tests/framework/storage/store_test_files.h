#pragma once
// What the store's tests look at from outside: the names in a values folder, and the environment a child
// process of a test runs with to use a data folder of the test's. Test-only; one test's thread.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace framework::storage {

// The names in `folder`, sorted; none when it is missing.
inline std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// This process's environment with TOLVEX_DATA_DIR naming `data_folder`, as "NAME=value" texts.
inline std::vector<std::string> environment_with_data_folder(const std::filesystem::path& data_folder) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("TOLVEX_DATA_DIR="))
            environment.emplace_back(*entry);
    }
    environment.push_back("TOLVEX_DATA_DIR=" + data_folder.string());
    return environment;
}

}  // namespace framework::storage
