#pragma once
// Replacing a file so that a crash at any moment leaves either its old or its new content: write a
// temporary file in the same folder, flush it to the disk, rename it over the final name, then flush the
// folder so that the rename itself survives a power cut. Files are private to the user (0600), and the
// temporary file is always made anew by the write, so a link planted under its name is never followed.
// Any thread; callers make sure that no two writes of the same file overlap.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::storage {

// Writes `bytes` to folder/name through folder/temporary_name. The error names the step and the system's
// reason ("cannot create /x/storage.json.tmp: Is a directory").
[[nodiscard]] std::expected<void, std::string> replace_file(const std::filesystem::path& folder, std::string_view name,
                                                            std::string_view temporary_name, std::string_view bytes);

// Reads a whole file. The error is the errno value (ENOENT for a missing file).
[[nodiscard]] std::expected<std::string, int> read_whole_file(const std::filesystem::path& path,
                                                              std::uint64_t max_bytes);

}  // namespace framework::storage
