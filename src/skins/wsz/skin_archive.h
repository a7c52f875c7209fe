#pragma once
// The skin archive: a skin file's entries by key, the entry's base name with ASCII letters lower-cased,
// so folders and letter case play no part ("Skin/MAIN.BMP" and "main.bmp" are both "main.bmp"). Built on
// the platform's bounded ZIP reader under the caps every skin is read with; an entry that cannot be used
// (encrypted, damaged, a folder, over a cap, nameless) is left out without a word.
// Archives often carry more than one file of a name: thumbnails under ".xvpics/", the resource forks
// under "__MACOSX/", a variant in other letters left behind, an older set of sheets in a folder of its
// own. Entries under a hidden folder or "__MACOSX/" are never used; of the rest, only those nearest the
// archive's root are kept, the newest by the archive's dates first, then in directory order (authors
// keep their older artwork beside the latest; neither the first nor the last file is reliably the
// newer), so a reader can take the first that decodes. Once a reader has chosen its main file, it can
// put that file's folder first for every key, so one skin never mixes two sets.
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
    // A kept entry: its contents, and the folders above it as skin_entry_folder gives them.
    struct Entry {
        std::string bytes;
        std::string folder;
    };
    // Key to its kept entries, best first. The order of the keys carries no meaning.
    using Entries = std::map<std::string, std::vector<Entry>, std::less<>>;

    // The contents of the best entry of the key, or nothing.
    [[nodiscard]] const std::string* find(std::string_view key) const;
    // Every kept entry of the key, best first; empty for a key the archive lacks.
    [[nodiscard]] std::span<const Entry> all(std::string_view key) const;
    // Puts, for every key, its entries in `folder` before the others, each group keeping its order.
    void prefer_folder(std::string_view folder);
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

// The folders above the entry, ASCII lower-cased and joined by "/" ("Skin\Old/MAIN.BMP" gives
// "skin/old", "main.bmp" the empty text): one folder however the archive spells it.
[[nodiscard]] std::string skin_entry_folder(std::string_view entry_name);

// The entries by key. Errors, with the reader's kind: NotAnArchive, "not a zip archive (<reader's text>)",
// when the bytes do not open as an archive; TooLarge or TooManyEntries with the cap's own text ("the file
// is larger than 64 MiB") when the file passes the size or the entry-count cap.
[[nodiscard]] std::expected<SkinArchive, framework::archive::ArchiveError> open_skin_archive(std::string_view bytes);

// ASCII letters A to Z lower-cased, every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace tolvex::skins
