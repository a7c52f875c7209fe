#pragma once
// The card of the station selected on the map or in a list, floating over the map: the art on the brand
// gradient, name, place and stream format, the live badge while it is on the air (the player's item,
// loading or playing), the heart, play or pause, and close (which only clears the selection; a playing
// station plays on).
// Engine thread only; built anew for each selected station, disposed with the selection.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "radio/station.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* STATION_CARD_TEST_ID = "station-card";
inline constexpr const char* STATION_CARD_PLAY_TEST_ID = "station-card-play";
inline constexpr const char* STATION_CARD_CLOSE_TEST_ID = "station-card-close";
inline constexpr const char* STATION_CARD_DETAILS_TEST_ID = "station-card-details";
inline constexpr const char* RADIO_LIVE_BADGE_TEST_ID = "radio-live-badge";

// Place, then codec and bitrate, joined by " · "; the empty parts left out.
[[nodiscard]] std::string station_card_details(const radio::Station& station);
// Toggles the station when it is the player's item, else puts it after the current item and plays it.
void play_or_pause_station(const radio::Station& station);

[[nodiscard]] framework::ui::Element radio_live_badge();
[[nodiscard]] framework::ui::Element station_card(radio::Station station,
                                                  framework::reactive::Signal<std::optional<std::string>> selected);

}  // namespace tolvex::pages
