#pragma once
// Putting a staged release in the place of the installed folder. The staging folder and the folder the
// running version moves aside to are made beside the installed one (".kyv-updater-staged-*",
// ".kyv-updater-old-*"), so each move is a rename within one file system. The order: the running
// folder moves aside, the staged one moves in; when the second move fails the first is undone, so a
// failed swap leaves the running version where it was.
// Any thread (the updater runs these on the blocking pool, or at quit); touches only those folders.

#include "framework/updater/update_error.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::updater {

inline constexpr std::string_view STAGING_PREFIX = ".kyv-updater-staged-";
inline constexpr std::string_view OLD_PREFIX = ".kyv-updater-old-";

// A fresh, private folder beside `installed` named STAGING_PREFIX and six random characters, or
// "no free staging directory". The errors of both are System.
[[nodiscard]] std::expected<std::filesystem::path, UpdateError> make_staging_folder(
    const std::filesystem::path& installed);

// Moves `installed` aside and `staged_app` into its place; gives where the old version now is.
[[nodiscard]] std::expected<std::filesystem::path, UpdateError> swap_app_folder(
    const std::filesystem::path& installed, const std::filesystem::path& staged_app);

}  // namespace framework::updater
