#pragma once
// The end-to-end tests' way to give one copy of the program another version for the updater without
// building it again: when TOLVEX_TEST_VERSION_FILE names a plain file name, that file beside the
// running executable (at most 64 bytes, a semantic version, white space around it ignored) is the
// version the updater compares with the feed. Only the updater reads it; a copy without the file, or
// a program started without the variable, keeps the application record's version. A file that is not a
// version is logged and ignored.
// Any thread; reads the environment and one small file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework::updater {

inline constexpr const char* TEST_VERSION_FILE_VARIABLE = "TOLVEX_TEST_VERSION_FILE";

[[nodiscard]] std::optional<std::string> test_version_file(const std::filesystem::path& executable);

}  // namespace framework::updater
