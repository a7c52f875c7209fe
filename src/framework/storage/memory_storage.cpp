#include "framework/storage/memory_storage.h"

#include "framework/core/engine_thread.h"
#include "framework/storage/store_file.h"

namespace framework::storage {

MemoryStorage::MemoryStorage(Entries entries) : m_store(std::move(entries)) {}

std::optional<std::string> MemoryStorage::get(std::string_view key) {
    core::require_engine_thread();
    return m_store.get(key);
}

bool MemoryStorage::read(std::string_view key, const std::function<void(std::string_view)>& visit) {
    core::require_engine_thread();
    const auto* text = m_store.find(key);
    if (text == nullptr)
        return false;
    visit(*text);
    return true;
}

std::expected<void, SetError> MemoryStorage::set(std::string_view key, std::string text) {
    core::require_engine_thread();
    auto changed = m_store.set(key, std::move(text));
    if (!changed)
        return std::unexpected(changed.error());
    if (*changed)
        ++m_writes;
    return {};
}

void MemoryStorage::remove(std::string_view key) {
    core::require_engine_thread();
    if (m_store.remove(key))
        ++m_writes;
}

std::string MemoryStorage::file_image() const {
    return encode_store(m_store.entries());
}

}  // namespace framework::storage
