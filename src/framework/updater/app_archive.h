#pragma once
// Unpacking a downloaded release archive (".tar.gz", ".tar" or ".zip", read with libarchive) into a
// staging folder. The archive must hold one directory, the app, with the app's executable in it; only
// folders and plain files are written, never above the staging folder (no absolute names, no ".."),
// never through a link, and no link, device or other special entry is accepted. Counts and sizes are
// capped; a refused archive leaves what was written for the caller to remove with the staging folder.
// Any thread (the updater runs it on the blocking pool); touches only the given folders.

#include "framework/updater/update_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::updater {

struct UnpackLimits {
    std::uint64_t max_entries = 20'000;
    std::uint64_t max_entry_bytes = 512ull * 1024 * 1024;
    std::uint64_t max_total_bytes = 1024ull * 1024 * 1024;
};

// Unpacks `archive` into `staging` (an existing, empty folder) and gives the app's folder in it. Errors,
// BadArchive: "not a .tar.gz, .tar or .zip", "the archive must hold one directory, the app", "the archive
// has no single app executable in <folder>", "<entry>: ..." for an entry refused, or libarchive's reason;
// System: "<entry>: cannot create <path>" or "<entry>: cannot write <path>" where the disk refuses.
[[nodiscard]] std::expected<std::filesystem::path, UpdateError> unpack_app_archive(const std::filesystem::path& archive,
                                                                                   const std::filesystem::path& staging,
                                                                                   std::string_view executable_name,
                                                                                   const UnpackLimits& limits = {});

}  // namespace framework::updater
