#pragma once
// The file table of a modern skin: its archive's entries by normalised path (of several of one path, the
// newest by the archive's dates, then the first), re-rooted at a "skin.xml" that sits in one folder. Read
// with the platform's bounded ZIP reader under the skin caps: an entry above 32 MiB, or one that cannot be
// read, is left out; passing the archive's own caps fails the load with the cap's text. The table is an
// ordered map, so every "first key" rule is fixed. Pure; any thread.

#include "framework/archive/archive_limits.h"
#include "wal/archive/load_error.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::archive {

inline constexpr std::uint64_t WAL_MIB = 1024 * 1024;
// One entry up to 32 MiB (exactly 32 MiB is read); the file, the entries and all inflated bytes capped
// far above any real skin.
inline constexpr framework::archive::ArchiveLimits WAL_ARCHIVE_LIMITS{.max_archive_bytes = 64 * WAL_MIB,
                                                                      .max_entries = 4096,
                                                                      .max_entry_bytes = 32 * WAL_MIB,
                                                                      .max_total_bytes = 64 * WAL_MIB};

using SharedBytes = std::shared_ptr<const std::string>;
using SkinFileTable = std::map<std::string, SharedBytes, std::less<>>;

// The table of a ".wal" file's bytes. Errors: "not a zip archive (<reader's text>)" (NotAnArchive), or the
// text of the cap that was passed (OverArchiveCap: file size, entry count, everything inflated).
[[nodiscard]] std::expected<SkinFileTable, LoadError> open_wal_files(
    std::string_view bytes, const framework::archive::ArchiveLimits& limits = WAL_ARCHIVE_LIMITS);

// Whether the bytes open into a table holding "skin.xml".
[[nodiscard]] bool is_modern_skin_archive(std::string_view bytes);

// The key a reference names, read from `folder` first and from the skin's root second; none when absent.
[[nodiscard]] std::optional<std::string> resolve_skin_file(const SkinFileTable& table, std::string_view folder,
                                                           std::string_view reference);

// The bytes of the file a reference names (resolved from the root), none when absent.
[[nodiscard]] SharedBytes skin_file_bytes(const SkinFileTable& table, std::string_view reference);

}  // namespace tolvex::wal::archive
