#pragma once
// The radio page's state that outlives the page: the chosen view, the search text and its results, the
// text last searched, the selected country and its stations, the selected station and the search
// generation. Made once per engine thread under the root component's owner, so leaving the page and
// coming back finds the same view, text and lists. The search waits for a 350 ms pause in typing; only
// the newest search writes its state, and a search dropped with the page (the user left mid-request)
// puts its state back to idle and forgets the text, so the next visit sends it again.
// Engine thread only.

#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "radio/map_view.h"
#include "radio/radio_store.h"
#include "radio/station.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::pages {

inline constexpr std::chrono::milliseconds RADIO_SEARCH_PAUSE{350};

// A map area whose stations were asked for: its centre in degrees and its radius in km.
struct FetchedArea {
    float lon = 0.0f;
    float lat = 0.0f;
    float radius_km = 0.0f;
};

struct RadioDirectoryState {
    framework::reactive::Signal<bool> show_saved;
    framework::reactive::Signal<std::string> query;
    framework::reactive::Signal<radio::StationsState> results;
    framework::reactive::Cell<std::string> last_query;
    // The view the map shows, and the copy of it taken once the map has been still for a moment.
    framework::reactive::Signal<radio::MapView> view;
    framework::reactive::Signal<radio::MapView> settled_view;
    framework::reactive::Signal<std::optional<std::string>> country;
    framework::reactive::Signal<radio::StationsState> country_stations;
    // The station dot under the pointer.
    framework::reactive::Signal<std::optional<std::string>> hovered;
    framework::reactive::Signal<std::optional<std::string>> selected;
    framework::reactive::Cell<std::uint64_t> search_token;
    // The newest map flight: a flight stops at its next frame once this moves on.
    framework::reactive::Cell<std::uint64_t> fly_token;
    // The areas already fetched, the newest last, at most MAX_FETCHED_AREAS.
    framework::reactive::Cell<std::vector<FetchedArea>> fetched_areas;

    bool is_alive() const { return show_saved.is_alive(); }
};

[[nodiscard]] RadioDirectoryState use_radio_directory();

// The search operation: runs now and after every change of the search text. Its tasks belong to the
// owner current when it is made (the page's).
[[nodiscard]] framework::reactive::Effect radio_search_effect(RadioDirectoryState state);
// "Try again" of a failed search: forgets the text last searched and sets the search text again.
void retry_radio_search(const RadioDirectoryState& state);

// Moves each background load (the countries, the stations with a position) that is idle or failed to
// loading and starts it under the root component's owner; a load that is loading or loaded is left.
void start_radio_loads();

// Selects a country (none: the whole world) and fetches its stations under the root component's owner.
void select_country(const RadioDirectoryState& state, std::optional<std::string> code);

}  // namespace tolvex::pages
