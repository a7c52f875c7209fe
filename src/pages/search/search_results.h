#pragma once
// The lower part of the search page: what the last dispatch produced, or why there is nothing to show.
// One of eight states: a setup notice while the chosen web source cannot search (never in front of a
// pasted link's lookup, which needs no plug-in), a welcome, a spinner, the folder scan's progress, the
// failure with the source's own message, no local music (with "Add music"), no results, or the list.
// Local results carry a bar with their live count and "Look again" (a looking row while a scan runs).
// The area is rebuilt only when its state changes; a new list of the same state updates in place.
// Engine thread only; the area belongs to the page.

#include "framework/ui/element/children.h"
#include "pages/search/search_state.h"
#include "pages/tracks/selection_state.h"

#include <cstdint>
#include <string>

namespace tolvex::pages {

inline constexpr const char* SEARCH_SPINNER_TEST_ID = "search-spinner";
inline constexpr const char* SEARCH_LOCAL_HEADER_TEST_ID = "search-local-header";
inline constexpr const char* SEARCH_LOCAL_COUNT_TEST_ID = "search-local-count";
inline constexpr const char* SEARCH_LOOKING_TEST_ID = "search-looking";
inline constexpr const char* SEARCH_RESCAN_TEST_ID = "search-rescan";
inline constexpr const char* SEARCH_OPEN_SOURCES_TEST_ID = "search-open-sources";
inline constexpr const char* SEARCH_RETRY_TEST_ID = "search-retry";

struct SearchView {
    enum class Kind : std::uint8_t { Setup, Idle, Searching, Scanning, Failed, LocalEmpty, NoResults, Results };

    Kind kind = Kind::Idle;
    std::string message;  // only for Failed

    bool operator==(const SearchView&) const = default;
};

// The state of the area from the search state, the link test, the scan flag and the source's readiness.
// Tracked: subscribes to what it reads.
[[nodiscard]] SearchView search_view_state(const SearchState& state);

// The area: a dynamic child of the page. `selection` is the page's, over the result list.
[[nodiscard]] framework::ui::Child search_results_view(SearchState state,
                                                       framework::reactive::Memo<tracks::TrackRows> result_list,
                                                       tracks::SelectionState selection);

}  // namespace tolvex::pages
