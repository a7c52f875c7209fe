#pragma once
// The search page: the title and subtitle with the list's selection button, the query field (every
// keystroke dispatches; there is no submit), the row of source chips (a press turns liked mode off, then
// chooses the source), the liked toggle for sources that have a liked list, and the results area. Its
// state is the kept SearchState, so the last query, source and results are there on the next visit.
// Engine thread only; the page's dispatch and views belong to the page, its tasks to the root.

#include "framework/ui/element/element.h"
#include "pages/search/search_state.h"

namespace tolvex::pages {

inline constexpr const char* SEARCH_LIKED_TOGGLE_TEST_ID = "search-liked";

// True when the source's plug-in offers a liked list (asked for and dropped unstarted).
[[nodiscard]] bool source_has_liked(const std::string& source_id);

[[nodiscard]] framework::ui::Element search_page(SearchState state);
[[nodiscard]] framework::ui::Element search_page();

}  // namespace tolvex::pages
