#pragma once
// The search page's state and its dispatch. One SearchState per engine thread holds the query, the chosen
// source, the liked mode and the results, and survives leaving the page. Every change of the query, the
// source or the liked mode dispatches at once: a local search (over the library and the folder scan's
// files, through their index; the first of a run starts the scan), a pasted link's lookup, a web search
// after 350 ms of quiet, or the source's liked list. A local search runs once the window has drawn the
// frame of the change (so a typed character shows before the search costs anything), and only the newest
// of the keystrokes typed meanwhile runs. Tasks run under the root component, so leaving the page does
// not stop them; each remembers the generation it was started in and writes the results only while that
// generation is still the newest, so a late answer never overwrites a newer dispatch.
// Engine thread only.

#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "library/local_files.h"
#include "pages/tracks/track_rows.h"
#include "persist/track.h"
#include "remote/load_state.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages {

// The tracks a search found: a web source's answer, or a local search's matches read where they live.
using SearchResults = remote::LoadState<tracks::TrackRows>;

inline constexpr std::chrono::milliseconds SEARCH_TYPING_DELAY{350};
inline constexpr std::string_view LOCAL_SOURCE_ID = library::LOCAL_SOURCE;

// What one dispatch asked for: the source, the trimmed query and the liked mode.
struct SearchKey {
    std::string source;
    std::string query;
    bool liked = false;

    bool operator==(const SearchKey&) const = default;
};

struct SearchState {
    framework::reactive::Signal<std::string> query;
    framework::reactive::Signal<std::string> source;
    framework::reactive::Signal<bool> liked;
    framework::reactive::Signal<SearchResults> results;
    framework::reactive::Cell<std::optional<SearchKey>> dispatched;
    framework::reactive::Cell<std::uint64_t> generation;

    bool is_alive() const { return query.is_alive(); }
};

// A state with the initial values (empty query, "local", liked off, idle, no key, generation 0) under
// the current owner.
[[nodiscard]] SearchState new_search_state();

// The state of this engine thread, made on first use under the root component's owner.
[[nodiscard]] SearchState kept_search_state();

// Stores `key` as the last dispatched one and gives back the one before.
std::optional<SearchKey> replace_search_key(const SearchState& state, SearchKey key);

// Sets the results (readers are told only when the value differs).
void set_search_results(const SearchState& state, SearchResults results);

// The dispatch effect, owned by the current owner (the page).
framework::reactive::Effect dispatch_search(SearchState state);

// "Try again" after a failure: the dispatch once more for the state as it stands (a failed search is not
// under way, so it goes out again).
void retry_search(const SearchState& state);

// Starts a folder scan unless one runs.
void start_local_scan();

}  // namespace tolvex::pages
