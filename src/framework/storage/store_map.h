#pragma once
// StoreMap: the content of the store, with the rules every store shares: the cap on one value, a
// byte-identical set that changes nothing, and UTF-8 only (the small file holds texts as JSON strings,
// which must be UTF-8 to be read back). A value is small or large by its length: a large one lives on the
// disk in a file of its own and in memory only until the writer has it there, so a large library costs
// its memory once (as records), not a second time as text.
// Used by one thread at a time: the engine thread for the live store (the file store guards it with a
// lock, since its writer notes finished writes in it), the writer thread for its copy.

#include "framework/storage/storage.h"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace framework::storage {

// Values of at least this many bytes live in files of their own, so that a write of the small file (a
// position checkpoint, a setting) never carries them: the small file holds a few settings-sized texts.
inline constexpr std::uint64_t OWN_FILE_BYTES = 4096;

inline bool has_own_file(std::uint64_t bytes) {
    return bytes >= OWN_FILE_BYTES;
}

// A text shared by the live store and the writer, so handing a change over copies no bytes.
using SharedText = std::shared_ptr<const std::string>;

struct StoredValue {
    SharedText text;          // always for a small value; for a large one while it is not on disk yet
    std::string file;         // the file of its own that holds it on disk, empty when none does
    std::uint64_t bytes = 0;  // the text's length
};

// Keys in ascending byte order, which is also their order in the small file.
using Values = std::map<std::string, StoredValue, std::less<>>;
// Plain texts by key: a store's whole content as texts (tests, the memory store's start).
using Entries = std::map<std::string, std::string, std::less<>>;

class StoreMap {
public:
    StoreMap() = default;
    // Takes values read from the disk as they are, even above the cap.
    explicit StoreMap(Values values) : m_values(std::move(values)) {}
    explicit StoreMap(const Entries& entries);

    const StoredValue* find(std::string_view key) const;

    // True when the store changed; false for a text byte-identical to the one in memory. A large value
    // whose text is only on the disk counts as changed: its writer compares it with the file.
    [[nodiscard]] std::expected<bool, SetError> set(std::string_view key, std::string text);

    // True when the key was present.
    bool remove(std::string_view key);

    // The writer has `text` of `key` on the disk in `file` (empty: in the small file). Unless a newer set
    // replaced the text meanwhile, the value remembers the file and a large one drops its text.
    void note_written(std::string_view key, const SharedText& text, const std::string& file);

    const Values& values() const { return m_values; }

private:
    Values m_values;
};

// "storage is full: <total> bytes would exceed the quota of 67108864", where total is the byte length of
// one key and its text.
std::string quota_text(std::uint64_t total);

}  // namespace framework::storage
