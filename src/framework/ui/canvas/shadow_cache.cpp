#include "framework/ui/canvas/shadow_cache.h"

namespace framework::ui::canvas {

namespace {

std::size_t bytes_of(const std::string& key, const ShadowMask& mask) {
    return key.size() + mask.values.size() * sizeof(std::uint16_t);
}

}  // namespace

const ShadowMask* ShadowCache::find(const std::string& key) {
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return &found->second->mask;
}

const ShadowMask& ShadowCache::keep(std::string key, ShadowMask mask) {
    if (const auto found = m_index.find(key); found != m_index.end()) {
        m_bytes -= bytes_of(found->second->key, found->second->mask);
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_bytes += bytes_of(key, mask);
    m_entries.push_front(Entry{std::move(key), std::move(mask)});
    m_index.emplace(m_entries.front().key, m_entries.begin());
    // The newest entry stays even when it alone is past the byte bound: it is drawn right away.
    while (m_entries.size() > 1 && (m_entries.size() > MAX_CACHED_SHADOWS || m_bytes > MAX_CACHED_SHADOW_BYTES)) {
        const Entry& oldest = m_entries.back();
        m_bytes -= bytes_of(oldest.key, oldest.mask);
        m_index.erase(oldest.key);
        m_entries.pop_back();
    }
    return m_entries.front().mask;
}

ShadowCache& shadow_cache() {
    thread_local ShadowCache cache;
    return cache;
}

}  // namespace framework::ui::canvas
