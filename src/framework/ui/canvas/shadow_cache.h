#pragma once
// The blurred masks of recent shadows, by what made them: the shape and its paint, where it lands in
// device pixels, the blur and the clip's box. A canvas redrawn every frame mostly repeats its still
// shapes (a deck's body, a sleeve), whose shadows then cost only their compositing; a mask met a
// second time also keeps its coloured layer, so from then on it is only blended. Bounded in entries
// and bytes; the least recently used go first.
// Engine thread (painting): one cache per thread.

#include "framework/ui/canvas/shadow_mask.h"

#include <cstddef>
#include <list>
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
    // Gives the most recently used shadow (the one just found or kept) its layer; drops the least
    // recently used others past the bounds.
    void keep_layer(CachedShadow& shadow, ShadowLayer layer);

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

// This thread's cache.
ShadowCache& shadow_cache();

}  // namespace framework::ui::canvas
