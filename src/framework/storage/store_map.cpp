#include "framework/storage/store_map.h"

#include "framework/json/string_text.h"

namespace framework::storage {

StoreMap::StoreMap(Entries entries) : m_entries(std::move(entries)) {
    for (const auto& [key, text] : m_entries)
        m_total += key.size() + text.size();
}

std::optional<std::string> StoreMap::get(std::string_view key) const {
    if (const auto* text = find(key))
        return *text;
    return std::nullopt;
}

const std::string* StoreMap::find(std::string_view key) const {
    auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::expected<bool, SetError> StoreMap::set(std::string_view key, std::string text) {
    auto found = m_entries.find(key);
    if (found != m_entries.end() && found->second == text)
        return false;
    if (!json::is_valid_utf8(key) || !json::is_valid_utf8(text))
        return std::unexpected(
            SetError{SetError::Kind::NotUtf8, m_total, "storage keeps UTF-8 text only: the text is not valid UTF-8"});
    std::uint64_t total = m_total + key.size() + text.size();
    if (found != m_entries.end())
        total -= key.size() + found->second.size();
    if (total > QUOTA_BYTES)
        return std::unexpected(SetError{SetError::Kind::Full, total, quota_text(total)});
    m_total = total;
    if (found != m_entries.end())
        found->second = std::move(text);
    else
        m_entries.emplace(std::string(key), std::move(text));
    return true;
}

bool StoreMap::remove(std::string_view key) {
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return false;
    m_total -= found->first.size() + found->second.size();
    m_entries.erase(found);
    return true;
}

std::string quota_text(std::uint64_t total) {
    return "storage is full: " + std::to_string(total) + " bytes would exceed the quota of " +
           std::to_string(QUOTA_BYTES);
}

}  // namespace framework::storage
