#pragma once
// The lyrics cache: one signal per engine thread mapping a track's id to the state of its lookup, made
// on first use under the root owner so it lasts the run whichever page asked first. It holds at most
// MAX_LYRICS_CACHE_ENTRIES: a new entry past the cap evicts the entry that finished longest ago, never
// a loading one and never the current track's (an evicted track is simply looked up again).
// Engine thread only; not saved.

#include "framework/reactive/signal.h"
#include "lyrics/lyrics_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tolvex::lyrics {

inline constexpr std::size_t MAX_LYRICS_CACHE_ENTRIES = 500;

struct LyricsCacheEntry {
    LyricsState state;
    std::uint64_t stored = 0;  // when the state was put in, counted in writes; orders eviction
};

struct LyricsCacheMap {
    std::unordered_map<std::string, LyricsCacheEntry> entries;
    std::uint64_t writes = 0;

    const LyricsState* find(std::string_view key) const;
};

// Same keys with equal states (the write counts do not matter).
[[nodiscard]] bool lyrics_cache_eq(const LyricsCacheMap& a, const LyricsCacheMap& b);

[[nodiscard]] framework::reactive::Signal<LyricsCacheMap> lyrics_cache();

// The key of the track the lookup follows now, spared by eviction.
void set_current_lyrics_key(std::string key);

// Puts (key, state) in, replacing what the key held, evicts past the cap and notifies readers.
void store_lyrics_state(const std::string& key, LyricsState state);
// Removes the key's entry (when there is one) and notifies readers.
void remove_lyrics_state(const std::string& key);

// The eviction rule on a map (for the writers above and the tests): while the map holds more than `cap`
// entries, removes the finished entry with the oldest write that is neither `keep` nor `current`.
void evict_lyrics_entries(LyricsCacheMap& map, std::size_t cap, std::string_view keep, std::string_view current);

}  // namespace tolvex::lyrics
