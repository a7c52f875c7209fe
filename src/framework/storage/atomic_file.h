#pragma once
// Files written so that a crash at any moment leaves either their old or their new content, and files read
// without being led elsewhere. A replaced file is written to a temporary file in the same folder, flushed to
// the disk, renamed over the final name, and the folder is flushed so that the rename itself survives a
// power cut. Files are private to the user (0600), and every file written is made anew by the write, so a
// link planted under its name is never followed. The store's own calls take the handle of the folder
// (openat and its kin); the path beside it names the files in error texts.
// Any thread; callers make sure that no two writes of the same file overlap.

#include "framework/core/file_error.h"
#include "framework/storage/file_handle.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework::storage {

// Writes `bytes` to folder/name through folder/temporary_name. The error names the step and the system's
// reason ("cannot create /x/storage.json.tmp: Is a directory").
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& folder, std::string_view name,
                                                            std::string_view temporary_name, std::string_view bytes);
[[nodiscard]] std::expected<void, std::string> replace_file_at(int folder_fd, const std::filesystem::path& folder,
                                                               std::string_view name, std::string_view temporary_name,
                                                               std::string_view bytes);

// Makes folder/name, which must not exist yet, holding `bytes` flushed to the disk (the folder itself is
// not flushed: a caller making several files flushes it once).
[[nodiscard]] std::expected<void, std::string> write_new_file_at(int folder_fd, const std::filesystem::path& folder,
                                                                 std::string_view name, std::string_view bytes);

// Reads a whole file, following links (a file the user picked may be one). The error is NotFound for a
// missing file, TooLarge past the cap, else the system's failure, with its errno value.
[[nodiscard]] std::expected<std::string, core::FileError> read_whole_file(const std::filesystem::path& path,
                                                                          std::uint64_t max_bytes);

// Reads a whole file of the store, folder/name. Only a regular file of this user that group and others
// cannot write is read (one of ours others may read is made 0600): a link is refused (Link), a folder is
// Folder, anything else NotRegular, another user's file or one others can write Refused, all at once
// (opening never waits for a FIFO's writer). `expected_bytes`, when given, is the size the file must have
// (WrongSize otherwise). The message words the reason: "it is a link", "it belongs to another user", ...,
// else the system's.
[[nodiscard]] std::expected<std::string, core::FileError> read_store_file_at(
    int folder_fd, std::string_view name, std::uint64_t max_bytes, std::optional<std::uint64_t> expected_bytes = {});

// folder/name opened for reading by the rules of read_store_file_at.
[[nodiscard]] std::expected<FileHandle, core::FileError> open_store_file_at(
    int folder_fd, std::string_view name, std::optional<std::uint64_t> expected_bytes);

}  // namespace framework::storage
