/*
 * Holds shadow masks in a list ordered by last use, with a hash index from key to list node.
 * Finding or adding an entry puts it at the front, and eviction takes from the back. The byte
 * total is a running sum, so an entry's size must be subtracted before it changes or goes.
 */
#include "framework/ui/canvas/shadow_cache.h"

namespace framework::ui::canvas {

namespace {

std::size_t bytes_of(const std::string& key, const CachedShadow& shadow) {
    std::size_t bytes = key.size() + shadow.mask.values.size() * sizeof(std::uint16_t);
    if (shadow.layer)
        bytes += static_cast<std::size_t>(shadow.layer->image.sizeInBytes());
    return bytes;
}

}  // namespace

CachedShadow* ShadowCache::find(const std::string& key) {
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // Splicing relinks the node without copying, so the iterator in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return &found->second->shadow;
}

CachedShadow& ShadowCache::keep(std::string key, ShadowMask mask) {
    // An old entry must leave the index first, since emplace does not overwrite an existing key.
    if (const auto found = m_index.find(key); found != m_index.end()) {
        m_bytes -= bytes_of(found->second->key, found->second->shadow);
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    m_entries.push_front(Entry{std::move(key), CachedShadow{std::move(mask), std::nullopt}});
    m_bytes += bytes_of(m_entries.front().key, m_entries.front().shadow);
    m_index.emplace(m_entries.front().key, m_entries.begin());
    drop_past_bounds();
    return m_entries.front().shadow;
}

void ShadowCache::keep_layer(const std::string& key, ShadowLayer layer) {
    CachedShadow* shadow = find(key);
    if (!shadow)
        return;
    m_bytes -= bytes_of(key, *shadow);
    shadow->layer = std::move(layer);
    m_bytes += bytes_of(key, *shadow);
    // find moved this entry to the front, so only others can be dropped.
    drop_past_bounds();
}

void ShadowCache::clear() {
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void ShadowCache::drop_past_bounds() {
    // The newest entry stays even when it alone is past the byte bound: it is drawn right away.
    while (m_entries.size() > 1 && (m_entries.size() > MAX_CACHED_SHADOWS || m_bytes > MAX_CACHED_SHADOW_BYTES)) {
        const Entry& oldest = m_entries.back();
        m_bytes -= bytes_of(oldest.key, oldest.shadow);
        m_index.erase(oldest.key);
        // Popped last, because oldest refers into this node.
        m_entries.pop_back();
    }
}

SharedShadowCache& shared_shadow_cache() {
    static SharedShadowCache shared;
    return shared;
}

}  // namespace framework::ui::canvas
