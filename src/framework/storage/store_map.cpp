/*
 * Keeps the values in memory and decides which changes count. A set stores a new shared text and
 * leaves the old file name in place; the later note of a finished write updates that name and may
 * drop the text.
 */
#include "framework/storage/store_map.h"

#include "framework/core/utf8_repair.h"

namespace framework::storage {

StoreMap::StoreMap(const Entries& entries) {
    for (const auto& [key, text] : entries)
        m_values.emplace(key, StoredValue{std::make_shared<const std::string>(text), {}, text.size()});
}

const StoredValue* StoreMap::find(std::string_view key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

std::expected<bool, SetError> StoreMap::set(std::string_view key, std::string text) {
    auto found = m_values.find(key);
    if (found != m_values.end() && found->second.text && *found->second.text == text)
        return false;
    if (!core::is_valid_utf8(key) || !core::is_valid_utf8(text))
        return std::unexpected(
            SetError{SetError::Kind::NotUtf8, 0, "storage keeps UTF-8 text only: the text is not valid UTF-8"});
    // Counts this key and text alone, not the whole store: a 4-byte key fits with 67108860 bytes
    // of text, and one byte more is refused.
    const std::uint64_t total = key.size() + text.size();
    if (total > QUOTA_BYTES)
        return std::unexpected(SetError{SetError::Kind::Full, total, quota_text(total)});
    // Read before the move below empties the text.
    const std::uint64_t bytes = text.size();
    auto shared = std::make_shared<const std::string>(std::move(text));
    if (found == m_values.end()) {
        m_values.emplace(std::string(key), StoredValue{std::move(shared), {}, bytes});
        return true;
    }
    // The file stays named until the writer has the new text on the disk.
    found->second.text = std::move(shared);
    found->second.bytes = bytes;
    return true;
}

bool StoreMap::remove(std::string_view key) {
    auto found = m_values.find(key);
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

void StoreMap::note_written(std::string_view key, const SharedText& text, const std::string& file) {
    auto found = m_values.find(key);
    // Compares pointers, not bytes: a text changed and then set back is a new object, so the note
    // of the older write leaves it alone.
    if (found == m_values.end() || found->second.text != text)
        return;
    found->second.file = file;
    // An empty name means the small file holds the value, and its text stays in memory.
    if (!file.empty())
        found->second.text.reset();
}

std::string quota_text(std::uint64_t total) {
    return "storage is full: " + std::to_string(total) + " bytes would exceed the quota of " +
           std::to_string(QUOTA_BYTES);
}

}  // namespace framework::storage
