#pragma once
// Files written so that a crash at any moment leaves either their old or their new content, and files read
// without being led elsewhere. A replaced file is written to a temporary file in the same folder, flushed to
// the disk, renamed over the final name, and the folder is flushed so that the rename itself survives a
// power cut. Files are private to the user (0600), and every file written is made anew by the write, so a
// link planted under its name is never followed. The store's own calls take the handle of the folder
// (openat and its kin); the path beside it names the files in error texts.
// Any thread; callers make sure that no two writes of the same file overlap.

#include "framework/core/error.h"
#include "framework/core/file_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework::storage {

enum class WriteFaultKind {
    NotWritten,  // the new content is not in place: the file holds what it held
    NotDurable,  // the new content is in place, but the folder could not be flushed: after a power cut the
                 // old content may stand again, so nothing the old content names may go yet
};

// The message names the step and the system's reason ("cannot create /x/storage.json.tmp: Is a directory").
struct WriteFault : core::Error<WriteFaultKind> {
    int system_error = 0;
};

// What a failed flush of the folder after the rename is to the caller.
enum class FolderFlush {
    BestEffort,  // no failure: the new content is in place (a file system may not flush folders at all)
    Required,    // NotDurable, unless the file system cannot flush folders (EINVAL)
};

// Writes `bytes` to folder/name through folder/temporary_name.
[[nodiscard]] std::expected<void, WriteFault> replace_file(const std::filesystem::path& folder, std::string_view name,
                                                           std::string_view temporary_name, std::string_view bytes);
[[nodiscard]] std::expected<void, WriteFault> replace_file_at(int folder_fd, const std::filesystem::path& folder,
                                                              std::string_view name, std::string_view temporary_name,
                                                              std::string_view bytes,
                                                              FolderFlush flush = FolderFlush::BestEffort);

// Makes folder/name, which must not exist yet, holding `bytes` flushed to the disk (the folder itself is
// not flushed: a caller making several files flushes it once). A failed write removes what it made.
[[nodiscard]] std::expected<void, WriteFault> write_new_file_at(int folder_fd, const std::filesystem::path& folder,
                                                                std::string_view name, std::string_view bytes);

// Reads a whole file, following links (a file the user picked may be one). The error is NotFound for a
// missing file, TooLarge past the cap, else the system's failure, with its errno value.
[[nodiscard]] std::expected<std::string, core::FileError> read_whole_file(const std::filesystem::path& path,
                                                                          std::uint64_t max_bytes);

// Reads a whole file of the store, folder/name, by core::open_private_file_at's rule for files others may
// not write (one of ours others may read is made 0600): Link, Folder, NotRegular, OtherOwner
// ("it belongs to another user"), OpenToOthers ("others can write it"), all at once (opening never waits
// for a FIFO's writer); Passing for a failure of the moment. `expected_bytes`, when given, is the size the
// file must have, also once read (WrongSize otherwise).
[[nodiscard]] std::expected<std::string, core::FileError> read_store_file_at(
    int folder_fd, std::string_view name, std::uint64_t max_bytes, std::optional<std::uint64_t> expected_bytes = {});

}  // namespace framework::storage
