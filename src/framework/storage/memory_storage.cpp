/*
 * Answers the storage calls from a StoreMap, checking first that get, read, set and remove run on
 * the engine thread. The map decides whether a set or remove changed anything, and m_writes counts
 * only those that did.
 */
#include "framework/storage/memory_storage.h"

#include "framework/core/engine_thread.h"
#include "framework/storage/store_file.h"

namespace framework::storage {

MemoryStorage::MemoryStorage(const Entries& entries) : m_store(entries) {}

std::optional<std::string> MemoryStorage::get(std::string_view key) {
    core::require_engine_thread();
    if (const auto* value = m_store.find(key))
        return *value->text;
    return std::nullopt;
}

ReadResult MemoryStorage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    core::require_engine_thread();
    const auto* value = m_store.find(key);
    if (value == nullptr)
        return ReadResult::Absent;
    // The visitor sees the map's own string rather than a copy, so it must not change the store
    // while it runs.
    visit(*value->text);
    return ReadResult::Found;
}

std::expected<void, SetError> MemoryStorage::set(std::string_view key, std::string text) {
    core::require_engine_thread();
    auto changed = m_store.set(key, std::move(text));
    if (!changed)
        return std::unexpected(changed.error());
    // Success has two forms here: true for a changed text, which is counted, and false for one
    // that left the store as it was.
    if (*changed)
        ++m_writes;
    return {};
}

std::expected<void, SetError> MemoryStorage::remove(std::string_view key) {
    core::require_engine_thread();
    if (m_store.remove(key))
        ++m_writes;
    return {};
}

std::string MemoryStorage::file_image() const {
    return encode_store(m_store.values());
}

Entries MemoryStorage::entries() const {
    Entries entries;
    for (const auto& [key, value] : m_store.values())
        entries.emplace_hint(entries.end(), key, *value.text);
    return entries;
}

}  // namespace framework::storage
