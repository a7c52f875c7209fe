#pragma once
// Expected files: a test compares a dump with tests/.../expected/<name>; run with
// TOLVEX_UPDATE_EXPECTED=1 the file is (re)written instead, so a review reads the change as a diff.
// Any thread (plain file access).

#include <expected>
#include <filesystem>
#include <string>

namespace framework::testing {

// Success when the file holds exactly `actual` (or was just written); otherwise the error shows the
// first differing line of both. A text: a test's one answer to a difference is to fail and print it.
[[nodiscard]] std::expected<void, std::string> compare_with_expected(const std::string& actual,
                                                                     const std::filesystem::path& expected_file);

}  // namespace framework::testing
