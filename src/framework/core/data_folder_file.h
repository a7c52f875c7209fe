#pragma once
// Files of the data folder named by their paths (a cover's path kept in the library, a picture address),
// read through the data folder's kept handle rather than by the path: every folder on the way is opened
// from the one before it and the file from the last, none through a link, so a data folder, a folder in
// it or a file swapped for a link after the start leads nowhere new. The file must be a regular file of
// this user that group and others cannot write, as read_private_file_at says.
// Any thread: the data folder's path and handle are set once a run.

#include "framework/core/file_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace framework::core {

// The part of `path` below the data folder ("Covers/ab.img"), compared lexically, so ".." cannot climb
// out; none for a relative path, one outside the data folder, or the data folder itself.
[[nodiscard]] std::optional<std::filesystem::path> path_in_data_folder(const std::filesystem::path& path);

// Reads `relative` (as path_in_data_folder gives it) whole, at most `max_bytes`, through the data
// folder's handle. Link for a link on the way or in the file's place, NotFound for a missing folder or
// file (and for any file when there is no data folder), OtherOwner for another user's file, OpenToOthers
// for one that others can write, TooLarge past the cap.
[[nodiscard]] std::expected<std::string, FileError> read_data_folder_file(const std::filesystem::path& relative,
                                                                          std::uint64_t max_bytes);

}  // namespace framework::core
