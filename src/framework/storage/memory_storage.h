#pragma once
// MemoryStorage: a store with the file store's rules (the cap on a value, byte-identical sets, UTF-8 only)
// that never touches the disk, for tests and the test harness. It shows the small file's image the file
// store would write if every value were small, and counts the changes that would each have reached the
// disk.
// Engine thread only, like the file store.

#include "framework/storage/storage.h"
#include "framework/storage/store_map.h"

#include <cstdint>

namespace framework::storage {

class MemoryStorage final : public Storage {
public:
    MemoryStorage() = default;
    // Starts with these entries, as if read from the disk.
    explicit MemoryStorage(const Entries& entries);

    std::optional<std::string> get(std::string_view key) override;
    ReadResult read(std::string_view key, const std::function<void(std::string_view)>& visit) override;
    [[nodiscard]] std::expected<void, SetError> set(std::string_view key, std::string text) override;
    std::expected<void, SetError> remove(std::string_view key) override;
    bool flush(std::chrono::milliseconds) override { return true; }

    // "storage.json" with every value standing in it.
    std::string file_image() const;
    // Sets and removes that changed the store.
    std::uint64_t writes() const { return m_writes; }
    // The texts by key.
    Entries entries() const;

private:
    StoreMap m_store;
    std::uint64_t m_writes = 0;
};

}  // namespace framework::storage
