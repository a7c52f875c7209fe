#pragma once
// The folders of real skins the tests read in place (never copied into the repository): the shared skin
// folder beside the repository, or beside the folder of its work trees, for one kind ("classic",
// "modern"), unless an environment variable names another. Test code only.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::testing {

// The folder the variable names when it is set (none when it is no folder), else
// <repository>/../shared/skins/<kind> or <repository>/../../shared/skins/<kind>; none when neither is there.
[[nodiscard]] std::optional<std::filesystem::path> shared_skin_folder(std::string_view kind, const char* variable);

// The files directly in `folder` whose names end in `extension` (".wal"), sorted, so a table of skins keeps
// its order from run to run.
[[nodiscard]] std::vector<std::filesystem::path> skin_files_in(const std::filesystem::path& folder,
                                                               std::string_view extension);

}  // namespace tolvex::testing
