#pragma once
// The skin archive: a skin file's entries by key, the entry's base name with ASCII letters lower-cased,
// so folders and letter case play no part ("Skin/MAIN.BMP" and "main.bmp" are both "main.bmp"). Built on
// the platform's bounded ZIP reader under the caps every skin is read with; an entry that cannot be used
// (encrypted, damaged, a folder, over a cap, nameless) is left out without a word.
// Archives often carry more than one file of a name: thumbnails under ".xvpics/", the resource forks
// under "__MACOSX/", a variant in other letters left behind. Entries under a hidden folder or
// "__MACOSX/" are never used; of the rest, only those nearest the archive's root are kept, the last in
// directory order first (the file a case-insensitive disk keeps when the archive is unpacked onto it,
// which is the one the skin's author saw), so a reader can take the first that decodes.
// Pure functions of their input; any thread (the blocking executor).

#include "framework/archive/archive_limits.h"
#include "framework/archive/zip_reader.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

inline constexpr std::uint64_t SKIN_MIB = 1024 * 1024;
// A skin file is read only up to 64 MiB, with at most 4,096 entries of at most 8 MiB each and 64 MiB
// inflated in all: real skins are a few hundred KiB of a few dozen bitmaps.
inline constexpr framework::archive::ArchiveLimits SKIN_ARCHIVE_LIMITS{.max_archive_bytes = 64 * SKIN_MIB,
                                                                       .max_entries = 4096,
                                                                       .max_entry_bytes = 8 * SKIN_MIB,
                                                                       .max_total_bytes = 64 * SKIN_MIB};

class SkinArchive {
public:
    // Key to the contents of its kept entries, best first. The order of the keys carries no meaning.
    using Entries = std::map<std::string, std::vector<std::string>, std::less<>>;

    // The best entry of the key, or nothing.
    [[nodiscard]] const std::string* find(std::string_view key) const;
    // Every kept entry of the key, best first; empty for a key the archive lacks.
    [[nodiscard]] std::span<const std::string> all(std::string_view key) const;
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != nullptr; }
    [[nodiscard]] bool empty() const { return m_entries.empty(); }
    [[nodiscard]] const Entries& entries() const { return m_entries; }
    // Whether the key has no entry because the ones nearest the root passed the size caps.
    [[nodiscard]] bool too_large(std::string_view key) const { return m_too_large.contains(key); }

private:
    friend std::expected<SkinArchive, framework::archive::ArchiveError> open_skin_archive(std::string_view bytes);

    Entries m_entries;
    std::set<std::string, std::less<>> m_too_large;
};

// The part after the last "/" or "\" (the whole name without one), ASCII letters lower-cased.
[[nodiscard]] std::string skin_archive_key(std::string_view entry_name);

// Whether a folder of the entry's path begins with "." or its first folder is "__MACOSX" (any case).
[[nodiscard]] bool is_hidden_skin_entry(std::string_view entry_name);

// The number of folders above the entry ("main.bmp" 0, "Skin/main.bmp" 1).
[[nodiscard]] std::size_t skin_entry_depth(std::string_view entry_name);

// The entries by key. Errors, with the reader's kind: NotAnArchive, "not a zip archive (<reader's text>)",
// when the bytes do not open as an archive; TooLarge or TooManyEntries with the cap's own text ("the file
// is larger than 64 MiB") when the file passes the size or the entry-count cap.
[[nodiscard]] std::expected<SkinArchive, framework::archive::ArchiveError> open_skin_archive(std::string_view bytes);

// ASCII letters A to Z lower-cased, every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace tolvex::skins
