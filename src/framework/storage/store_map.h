#pragma once
// StoreMap: the content of the store in memory, with the rules every store shares: the quota over all keys
// and values, a byte-identical set that changes nothing, and UTF-8 only (the file holds its texts as JSON
// strings, which must be UTF-8 to be read back).
// Used by one thread at a time: the engine thread for the live store, the writer thread for its copy.

#include "framework/storage/storage.h"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace framework::storage {

// Keys in ascending byte order, which is also their order in the file.
using Entries = std::map<std::string, std::string, std::less<>>;

class StoreMap {
public:
    StoreMap() = default;
    // Takes entries read from the file as they are, even above the quota; later sets that grow the
    // store are then refused.
    explicit StoreMap(Entries entries);

    std::optional<std::string> get(std::string_view key) const;
    // The text under `key` in place, or nullptr; valid until the next change of the store.
    const std::string* find(std::string_view key) const;

    // True when the store changed; false for a byte-identical text.
    [[nodiscard]] std::expected<bool, SetError> set(std::string_view key, std::string text);

    // True when the key was present.
    bool remove(std::string_view key);

    const Entries& entries() const { return m_entries; }
    std::uint64_t total_bytes() const { return m_total; }

private:
    Entries m_entries;
    std::uint64_t m_total = 0;  // invariant: the sum of the sizes of every key and value in m_entries
};

// "storage is full: <total> bytes would exceed the quota of 67108864"
std::string quota_text(std::uint64_t total);

}  // namespace framework::storage
