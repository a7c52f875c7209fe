#pragma once
// ArchiveLimits: the caps an archive from outside is read under. A small hostile file can declare huge
// entries, thousands of them, or entries that inflate far beyond their size (a zip bomb); every cap is
// checked before anything is allocated or inflated, and each entry read stops at its declared size.
// Plain value; any thread.

#include <cstdint>

namespace framework::archive {

struct ArchiveLimits {
    std::uint64_t max_archive_bytes = 0;  // the archive file itself
    std::uint64_t max_entries = 0;        // entries in the central directory, folders included
    std::uint64_t max_entry_bytes = 0;    // one entry's declared uncompressed size
    std::uint64_t max_total_bytes = 0;    // everything one reader inflates, over all its entries

    bool operator==(const ArchiveLimits&) const = default;
};

}  // namespace framework::archive
