#pragma once
// The station lists of the radio page: one row per station on the virtual list (favicon tile with the
// play or pause mark, name, place and tags, and the heart), the heart that saves or unsaves a station
// with its toast, and the press that plays the whole list from the pressed station (or pauses and
// resumes the station already playing).
// Engine thread only; rows belong to the list's owner.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "pages/radio/radio_directory.h"
#include "radio/station.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* STATION_ROW_CLASS = "station-row";
inline constexpr const char* STATION_HEART_CLASS = "station-heart";
inline constexpr const char* STATION_LIST_TEST_ID = "station-list";
inline constexpr float STATION_ROW_HEIGHT_PX = 60.0f;

// Tracked: the uuid of the station the player is on, or nothing.
[[nodiscard]] std::optional<std::string> current_station_uuid();
// Tracked: whether the station of this uuid is on the air, the player's item and loading or playing (not
// after it failed, stopped or paused).
[[nodiscard]] bool station_is_on_air(const std::string& uuid);
// Place and tags joined by " · ", the empty ones left out.
[[nodiscard]] std::string station_subtitle(const radio::Station& station);
// Saves or unsaves the station and shows "radio.saved_toast" or "radio.unsaved_toast".
void toggle_saved_with_toast(const radio::Station& station);
// Plays the list from `position` (or toggles the station already current).
void play_station_list(const RadioDirectoryState& state, const radio::StationList& list, std::size_t position);

[[nodiscard]] framework::ui::Element saved_heart_button(radio::Station station, float size, float icon_size);
[[nodiscard]] framework::ui::Element station_list_view(RadioDirectoryState state,
                                                       framework::reactive::Memo<radio::StationList> stations);

}  // namespace tolvex::pages
