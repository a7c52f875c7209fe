#pragma once
// ZipReader: the entries of a ZIP archive from outside, read under ArchiveLimits. Opening checks the
// archive's size and its entry count (the count the archive declares is checked before libzip builds its
// directory, and again after) and lists every entry in central-directory order: the file table. Reading
// an entry checks it against the caps first, inflates exactly its declared size, then asks for one byte
// more, which makes libzip verify the checksum and shows an entry that holds more than it declares.
// Invariant: what one reader inflates, counted byte by byte, never passes max_total_bytes.
// Any thread; one reader is used by one thread at a time. Over bytes, the bytes outlive the reader.

#include "framework/archive/archive_limits.h"
#include "framework/core/error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace framework::archive {

enum class ArchiveErrorKind : std::uint8_t {
    TooLarge,        // the archive is larger than max_archive_bytes
    TooManyEntries,  // it holds more entries than max_entries
    NotAnArchive,    // libzip cannot open it; the message is libzip's ("Not a zip archive")
    Unreadable,      // the file cannot be read
};

using ArchiveError = core::Error<ArchiveErrorKind>;

enum class EntryKind : std::uint8_t { File, Folder };

// One row of the file table.
struct EntryInfo {
    std::uint64_t index = 0;  // position in the central directory
    std::string name;         // as stored; names in the old DOS code page are given in UTF-8
    EntryKind kind = EntryKind::File;
    std::uint64_t declared_size = 0;  // uncompressed, as the archive declares it
    bool is_encrypted = false;
    bool is_supported = true;  // libzip can inflate its compression method
    bool is_listed = true;     // false when libzip could not describe the entry at all
    // When the entry was last changed, in seconds since 1970, as the archive records it (a DOS time read
    // as local time); none when the archive gives none.
    std::optional<std::int64_t> modified;

    bool operator==(const EntryInfo&) const = default;
};

enum class EntryErrorKind : std::uint8_t {
    NoSuchEntry,
    IsFolder,
    Encrypted,
    Unsupported,  // a compression method libzip cannot inflate, or an entry it cannot open
    TooLarge,     // declared larger than max_entry_bytes
    OverTotal,    // reading it could pass max_total_bytes
    Damaged,      // bad data, a checksum mismatch, or not the declared size
};

using EntryError = core::Error<EntryErrorKind>;

class ZipReader {
public:
    // The archive in memory, read in place: the bytes must outlive the reader, so a temporary string is
    // refused at compile time.
    [[nodiscard]] static std::expected<ZipReader, ArchiveError> open_bytes(std::string_view bytes,
                                                                           const ArchiveLimits& limits);
    static std::expected<ZipReader, ArchiveError> open_bytes(std::string&& bytes, const ArchiveLimits& limits) = delete;
    // The archive in a file, read from the file as entries are read (never past the size checked at
    // opening).
    [[nodiscard]] static std::expected<ZipReader, ArchiveError> open_file(const std::filesystem::path& path,
                                                                          const ArchiveLimits& limits);

    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    // Every entry, in central-directory order.
    const std::vector<EntryInfo>& entries() const { return m_entries; }
    // The whole content of the entry at `index` of the table.
    [[nodiscard]] std::expected<std::string, EntryError> read(std::uint64_t index);
    // Bytes inflated so far by read(), the end checks included.
    std::uint64_t inflated_bytes() const { return m_inflated; }
    const ArchiveLimits& limits() const { return m_limits; }

private:
    struct Discard {
        void operator()(zip* archive) const;
    };

    ZipReader(std::unique_ptr<zip, Discard> archive, ArchiveLimits limits);
    static std::expected<ZipReader, ArchiveError> finish_open(std::unique_ptr<zip, Discard> archive,
                                                              const ArchiveLimits& limits);

    std::unique_ptr<zip, Discard> m_archive;
    ArchiveLimits m_limits;
    std::vector<EntryInfo> m_entries;
    std::uint64_t m_inflated = 0;
};

// A byte count as a person reads a cap: "64 MiB", "512 KiB", else "1000 bytes".
[[nodiscard]] std::string byte_count_text(std::uint64_t bytes);

// The entry count an archive's end record declares (its ZIP64 record when it has one), read from the
// archive's last bytes; nothing when no end record is found there.
[[nodiscard]] std::optional<std::uint64_t> declared_entry_count(std::string_view archive_tail);

}  // namespace framework::archive
