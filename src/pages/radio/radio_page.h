#pragma once
// The radio page: the header with the Explore and Saved switch, the search box (Explore only), and below
// it either the explore list (the search results while a text is typed, else the selected country's
// stations, else the stations with a map position, most clicked first) with its loading, empty and
// failure blocks, or the saved stations. Building it starts the background loads that still need to run.
// Engine thread only; built by the router inside the page area's owner, disposed with it.

#include "framework/ui/element/element.h"
#include "pages/radio/radio_directory.h"
#include "radio/map_view.h"
#include "radio/radio_store.h"
#include "radio/station.h"

#include <cstddef>
#include <string>

namespace tolvex::pages {

inline constexpr const char* RADIO_SEARCH_TEST_ID = "radio-search";
inline constexpr const char* RADIO_LIST_AREA_TEST_ID = "radio-list-area";
inline constexpr const char* RADIO_RETRY_TEST_ID = "radio-retry";
inline constexpr const char* RADIO_SHOW_EXPLORE_TEST_ID = "radio-show-explore";
inline constexpr const char* RADIO_RESULTS_TITLE_TEST_ID = "radio-results-title";
inline constexpr const char* RADIO_LEAVE_COUNTRY_TEST_ID = "radio-leave-country";
inline constexpr const char* RADIO_RESULTS_STATUS_TEST_ID = "radio-results-status";
inline constexpr const char* RADIO_RESULTS_COLUMN_TEST_ID = "radio-results-column";
inline constexpr const char* RADIO_EXPLORE_TEST_ID = "radio-explore";
// The stations in the map's view that the list shows while nothing narrows it.
inline constexpr std::size_t AREA_LIST_LIMIT = 150;
// The content width above which the map stands beside the list instead of above it.
inline constexpr float EXPLORE_WIDE_FROM_PX = 900.0f;

[[nodiscard]] framework::ui::Element radio_page();

// The stations of the map table inside the view, the explore list without a search or a country: the most
// clicked first, ties by name (bytes), at most AREA_LIST_LIMIT.
[[nodiscard]] radio::StationList area_list(const radio::StationTable& table, const radio::MapView& view);

}  // namespace tolvex::pages
