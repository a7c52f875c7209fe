#include "lyrics/lyrics_cache.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"

#include <optional>
#include <utility>

namespace tolvex::lyrics {

namespace reactive = framework::reactive;

namespace {

struct CacheSlot {
    reactive::Signal<LyricsCacheMap> signal;
    std::string current_key;
};

const reactive::ThreadSlot<CacheSlot>& cache_slot() {
    static const reactive::ThreadSlot<CacheSlot> slot("the lyrics cache is made on first use");
    return slot;
}

CacheSlot& slot_made() {
    if (!cache_slot().is_set()) {
        auto signal = reactive::with_owner(reactive::root_owner(),
                                           [] { return reactive::create_signal(LyricsCacheMap{}, lyrics_cache_eq); });
        cache_slot().set(CacheSlot{signal, {}});
    }
    return cache_slot().get();
}

}  // namespace

const LyricsState* LyricsCacheMap::find(std::string_view key) const {
    const auto found = entries.find(std::string(key));
    return found == entries.end() ? nullptr : &found->second.state;
}

bool lyrics_cache_eq(const LyricsCacheMap& a, const LyricsCacheMap& b) {
    if (a.entries.size() != b.entries.size())
        return false;
    for (const auto& [key, entry] : a.entries) {
        const LyricsState* other = b.find(key);
        if (!other || !lyrics_state_eq(entry.state, *other))
            return false;
    }
    return true;
}

reactive::Signal<LyricsCacheMap> lyrics_cache() {
    return slot_made().signal;
}

void set_current_lyrics_key(std::string key) {
    slot_made().current_key = std::move(key);
}

void evict_lyrics_entries(LyricsCacheMap& map, std::size_t cap, std::string_view keep, std::string_view current) {
    while (map.entries.size() > cap) {
        auto oldest = map.entries.end();
        for (auto it = map.entries.begin(); it != map.entries.end(); ++it) {
            if (it->second.state.kind == LyricsStateKind::Loading || it->first == keep || it->first == current)
                continue;
            if (oldest == map.entries.end() || it->second.stored < oldest->second.stored)
                oldest = it;
        }
        if (oldest == map.entries.end())
            return;  // only loading and spared entries left: they stay until they finish
        map.entries.erase(oldest);
    }
}

void store_lyrics_state(const std::string& key, LyricsState state) {
    CacheSlot& slot = slot_made();
    LyricsCacheMap map = slot.signal.take();
    map.entries[key] = LyricsCacheEntry{std::move(state), ++map.writes};
    evict_lyrics_entries(map, MAX_LYRICS_CACHE_ENTRIES, key, slot.current_key);
    slot.signal.set(std::move(map));
}

void remove_lyrics_state(const std::string& key) {
    const auto signal = lyrics_cache();
    LyricsCacheMap map = signal.take();
    map.entries.erase(key);
    signal.set(std::move(map));
}

}  // namespace tolvex::lyrics
