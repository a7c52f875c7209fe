#pragma once
// Archives built in the test with libzip, in memory: entries stored or deflated, folders, encrypted
// entries, entries of a given date, and byte-level damage done afterwards (a flipped data byte, a size field that
// lies). Test thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {

enum class ZipCompression : std::uint8_t { Store, Deflate };

struct ZipEntrySpec {
    std::string name;
    std::string bytes;
    ZipCompression compression = ZipCompression::Deflate;
    bool is_folder = false;     // added as a folder entry (name ending in "/")
    bool is_encrypted = false;  // AES-256 with the password "secret"
    // The entry's recorded change time in seconds since 1970 (whole even seconds, the DOS time's
    // steps); none leaves libzip's own (the time of the write).
    std::optional<std::int64_t> modified;
};

// Noon of a day (UTC) in seconds since 1970, a date for ZipEntrySpec::modified.
std::int64_t noon_of(int year, unsigned month, unsigned day);

// The archive's bytes; stops the test process when libzip refuses (a broken test, not a finding).
std::string make_zip(const std::vector<ZipEntrySpec>& entries);

// Rewrites the uncompressed size of the entry named `name` in its local header and in the central
// directory, so the archive declares `declared` bytes for it.
void set_declared_size(std::string& archive, std::string_view name, std::uint32_t declared);
// Flips one byte of `needle` where it first occurs (a stored entry's data), so its checksum fails.
void damage_first(std::string& archive, std::string_view needle);

}  // namespace tolvex::testing
