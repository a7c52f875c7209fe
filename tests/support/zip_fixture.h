#pragma once
// Archives built in the test with libzip, in memory: entries stored or deflated, folders, encrypted
// entries, and byte-level damage done afterwards (a flipped data byte, a size field that lies).
// Test thread only.

#include <cstdint>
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
};

// The archive's bytes; stops the test process when libzip refuses (a broken test, not a finding).
std::string make_zip(const std::vector<ZipEntrySpec>& entries);

// Rewrites the uncompressed size of the entry named `name` in its local header and in the central
// directory, so the archive declares `declared` bytes for it.
void set_declared_size(std::string& archive, std::string_view name, std::uint32_t declared);
// Flips one byte of `needle` where it first occurs (a stored entry's data), so its checksum fails.
void damage_first(std::string& archive, std::string_view needle);

}  // namespace tolvex::testing
