#pragma once
// The skin archive: a skin file's entries by key, the entry's base name with ASCII letters lower-cased,
// so folders and letter case play no part ("Skin/MAIN.BMP" and "main.bmp" are both "main.bmp"). Built on
// the platform's bounded ZIP reader under the caps every skin is read with; an entry that cannot be used
// (encrypted, damaged, a folder, over a cap, nameless, a later duplicate) is left out without a word.
// Pure functions of their input; any thread (the blocking executor).

#include "framework/archive/archive_limits.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tolvex::skins {

inline constexpr std::uint64_t SKIN_MIB = 1024 * 1024;
// A skin file is read only up to 64 MiB, with at most 4,096 entries of at most 8 MiB each and 64 MiB
// inflated in all: real skins are a few hundred KiB of a few dozen bitmaps.
inline constexpr framework::archive::ArchiveLimits SKIN_ARCHIVE_LIMITS{.max_archive_bytes = 64 * SKIN_MIB,
                                                                       .max_entries = 4096,
                                                                       .max_entry_bytes = 8 * SKIN_MIB,
                                                                       .max_total_bytes = 64 * SKIN_MIB};

// Key to the entry's whole content. The order of the map carries no meaning.
using SkinArchive = std::map<std::string, std::string, std::less<>>;

// The part after the last "/" or "\" (the whole name without one), ASCII letters lower-cased.
[[nodiscard]] std::string skin_archive_key(std::string_view entry_name);

// The entries by key, the first entry of a key winning. Errors: "not a zip archive (<reader's text>)"
// when the bytes do not open as an archive; the cap's own text ("the file is larger than 64 MiB") when
// the file passes the size or the entry-count cap.
[[nodiscard]] std::expected<SkinArchive, std::string> open_skin_archive(std::string_view bytes);

// ASCII letters A to Z lower-cased, every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace tolvex::skins
