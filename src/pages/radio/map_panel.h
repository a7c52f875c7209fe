#pragma once
// The explore view's map panel: the world map canvas (countries, station dots, the marked stations) with
// its pointer handling (press a dot to play it, a country to select it, hover a dot to mark it, drag to
// move, wheel to zoom), the zoom and whole-world buttons, the selected country's chip, the notice while
// the map's stations load, and the selected station's card along the bottom.
// Engine thread only; built with the explore view, disposed with it (the view itself lives in the
// directory state).

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "pages/radio/radio_directory.h"
#include "radio/station.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* RADIO_MAP_TEST_ID = "radio-map";
inline constexpr const char* RADIO_ZOOM_IN_TEST_ID = "radio-zoom-in";
inline constexpr const char* RADIO_ZOOM_OUT_TEST_ID = "radio-zoom-out";
inline constexpr const char* RADIO_WHOLE_WORLD_TEST_ID = "radio-whole-world";
inline constexpr const char* RADIO_COUNTRY_CHIP_TEST_ID = "radio-country-chip";
inline constexpr const char* RADIO_MAP_LOADING_TEST_ID = "radio-map-loading";

// A press on the map at an element point: plays (or pauses) the station dot there, else selects the
// country there, else (the sea) clears the country.
void on_map_press(const RadioDirectoryState& state, float x, float y);
// The pointer moved over the map: the dot under it becomes the hovered station.
void on_map_hover(const RadioDirectoryState& state, bool dragging, float x, float y);

// The station the selection names: from the saved list, else the stations started from the page, else
// the map's table; none when none holds it. Tracked.
[[nodiscard]] std::optional<radio::Station> selected_map_station(const std::optional<std::string>& uuid);
// The chip's text: the country's name on the map, or the code itself when the map lacks it.
[[nodiscard]] std::string country_chip_label(const std::optional<std::string>& code);

[[nodiscard]] framework::ui::Element radio_map_panel(RadioDirectoryState state,
                                                     framework::reactive::Memo<radio::StationList> shown,
                                                     framework::reactive::Memo<bool> narrowed);

}  // namespace tolvex::pages
