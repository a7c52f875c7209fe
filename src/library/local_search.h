#pragma once
// The local search as the search page runs it at every keystroke: over an index of lower-cased texts
// (local_search_index.h) made once per change of the library or the found files, not over the tracks
// themselves, and for a query that narrows the one before (its words extend the earlier words), over the
// earlier matches only. What it finds are positions, not copies of tracks: LocalMatches names each match
// by where it stands in the library or the found files, and the views read the tracks there.
// An index of a large library is built off the engine thread: until it is ready a search answers nothing,
// and local_index_built() changes once it is, so a caller that read it asks again.
// Engine thread only; the state lives in a per-thread slot under the root owner.

#include "library/local_search_index.h"
#include "persist/track.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex::library {

// Indexes of fewer candidates than this are built on the engine thread at once: lower-casing them costs
// well under a millisecond, and a small library then answers its first keystroke without a wait.
inline constexpr std::size_t INDEX_BUILT_AT_ONCE_BELOW = 5'000;

struct LocalMatches {
    // The index the matches were found in, and the matching candidates of it, in order.
    std::shared_ptr<const LocalSearchIndex> index;
    std::shared_ptr<const std::vector<std::uint32_t>> candidates;

    std::size_t size() const { return candidates ? candidates->size() : 0; }
    // Where the match at `position` stands: the library position, or LocalSearchIndex::FOUND_BIT and the
    // position in the found files.
    std::uint32_t ref(std::size_t position) const { return index->ref((*candidates)[position]); }
    // The track_id_key of the match at `position`, as the index holds it.
    std::uint64_t key(std::size_t position) const { return index->key((*candidates)[position]); }
    // The matches' track_id_keys and their longest duration, from the index: no track is read.
    std::vector<std::uint64_t> row_keys() const;
    std::optional<std::uint64_t> longest_duration_ms() const;
    bool operator==(const LocalMatches& other) const;
};

// The matches of `query` (its words lower-cased, as search_local_tracks matches them), or nothing while
// the index of the current lists is being built. Tracked: inside an effect it subscribes to the library,
// the found files and the index's readiness.
[[nodiscard]] std::optional<LocalMatches> find_local_tracks(std::string_view query);

// The local tracks that hold every word of the query (split at Unicode White_Space, lower-cased by the
// full mapping), as plain substrings of "title artist album file-name" lower-cased; a query without
// words keeps every candidate. Library tracks first, in library order, then found files whose id is not
// in the library, in found order. Copies of the tracks, for the callers that keep them (the local
// source's search). Inside a memo or effect it subscribes to the library and to the found files.
[[nodiscard]] std::vector<Track> search_local_tracks(std::string_view query);

// Subscribes the running effect or memo to what find_local_tracks reads: the library, the found files
// and the index's readiness, so a caller that got nothing runs again once the index is ready.
void track_local_search();

// The matches are read in the lists as they are now, and each is the track its index named: until the
// index of a changed library is made and a new search replaces the matches, a match whose place now holds
// another track is read where its track's id stands now, and is left out when that id is gone. So a row
// never shows or plays another track than its key says.
// The track of the match at `position` (tracked), or nothing.
[[nodiscard]] std::optional<Track> local_match_track(const LocalMatches& matches, std::size_t position);
// Calls f with the track of each match, in order (one tracked read of each list).
void for_each_local_match(const LocalMatches& matches, const std::function<void(const Track&)>& f);

}  // namespace tolvex::library
