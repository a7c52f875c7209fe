/*
 * Finds skin folders on the test machine and lists the files in them. An absent folder is reported
 * as nullopt.
 */
#include "support/shared_skins.h"

#include <algorithm>
#include <cstdlib>

namespace tolvex::testing {

namespace fs = std::filesystem;

std::optional<fs::path> shared_skin_folder(std::string_view kind, const char* variable) {
    // A variable that is set decides alone: if it names no folder, the search beside the
    // repository is not tried.
    if (const char* named = std::getenv(variable))
        return fs::is_directory(named) ? std::optional<fs::path>(named) : std::nullopt;
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    if (!source)
        return std::nullopt;
    for (const fs::path& base : {fs::path(source) / "..", fs::path(source) / ".." / ".."}) {
        const fs::path folder = base / "shared" / "skins" / kind;
        if (fs::is_directory(folder))
            return folder;
    }
    return std::nullopt;
}

// The extension must match exactly, case included, and a folder that cannot be opened throws.
std::vector<fs::path> skin_files_in(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace tolvex::testing
