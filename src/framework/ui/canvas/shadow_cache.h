#pragma once
// The blurred masks of recent shadows, by what made them: the shape and its paint, where it lands in
// device pixels, the blur and the clip's box. A canvas redrawn every frame mostly repeats its still
// shapes (a deck's body, a sleeve), whose shadows then cost only their compositing; a mask met a
// second time also keeps its coloured layer, so from then on it is only blended. Bounded in entries
// and bytes; the least recently used go first.
// Any thread: one cache shared by all, used with its lock held (a canvas's layer is replayed on
// whichever thread of Qt's pool is free, and should meet the masks its earlier frames left).

#include "framework/ui/canvas/shadow_mask.h"

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace framework::ui::canvas {

inline constexpr std::size_t MAX_CACHED_SHADOWS = 48;
inline constexpr std::size_t MAX_CACHED_SHADOW_BYTES = 16U * 1024 * 1024;

struct CachedShadow {
    ShadowMask mask;
    std::optional<ShadowLayer> layer;
};

class ShadowCache {
public:
    // The shadow kept under key, now the most recently used; null when none is.
    CachedShadow* find(const std::string& key);
    // Keeps mask under key and returns it; drops the least recently used past the bounds.
    CachedShadow& keep(std::string key, ShadowMask mask);
    // Gives the shadow kept under key its layer, making it the most recently used; drops the least
    // recently used others past the bounds. Nothing when none is kept under key.
    void keep_layer(const std::string& key, ShadowLayer layer);
    void clear();

    std::size_t size() const { return m_entries.size(); }
    std::size_t bytes() const { return m_bytes; }

private:
    struct Entry {
        std::string key;
        CachedShadow shadow;
    };
    void drop_past_bounds();
    std::list<Entry> m_entries;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
};

struct SharedShadowCache {
    std::mutex lock;
    ShadowCache cache;
};

// The cache every thread shares; touch it only with its lock held.
SharedShadowCache& shared_shadow_cache();

}  // namespace framework::ui::canvas
