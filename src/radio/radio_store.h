#pragma once
// The radio store: the radio state that outlives the radio page. The saved stations (newest first, one
// per uuid, read from "tolvex.radio.saved" when the store is made and written whole after each change),
// the stations with a map position (at most LOCATED_LIMIT, the least clicked dropped first), the
// stations the user started from the page, and the load states of the two background fetches. Made on
// first use under the root component's owner (else the runtime's root owner) so it outlives the page
// that asked first.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "radio/station.h"
#include "radio/station_reply.h"
#include "remote/load_state.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace tolvex::radio {

inline constexpr std::size_t LOCATED_LIMIT = 6000;
inline constexpr std::size_t SEEN_FLUSH_SIZE = 2000;

using StationTable = std::unordered_map<std::string, Station>;
using MapStationsState = remote::LoadState<std::monostate>;
using CountriesState = remote::LoadState<CountryCounts>;
using StationsState = remote::LoadState<StationList>;

struct RadioStore {
    framework::reactive::Signal<StationList> saved;
    framework::reactive::Signal<StationTable> located;
    framework::reactive::Signal<StationTable> seen;
    framework::reactive::Signal<MapStationsState> map_stations;
    framework::reactive::Signal<CountriesState> countries;

    bool is_alive() const { return saved.is_alive(); }
};

// The engine thread's store, made on the first call.
[[nodiscard]] RadioStore radio_store();

// Writes the whole list under "tolvex.radio.saved"; a failure is logged only.
void save_saved_stations(const StationList& stations);
// The stored list, or none when the key is absent or unreadable.
[[nodiscard]] StationList load_saved_stations();

// A copy of the saved list (untracked).
[[nodiscard]] StationList saved_stations();
// Tracked: whether the saved list holds this uuid.
[[nodiscard]] bool is_station_saved(std::string_view uuid);
// Saves the station at the front, or removes it when saved; true when it is saved afterwards.
bool toggle_saved_station(const Station& station);
// Drops the saved stations that these library track ids ("radio:" + uuid) name; saves when any went.
void remove_saved_for_track_ids(std::span<const std::string> ids);

// Keeps the stations that have a position in `located`, the later of one uuid winning, then trims the
// table to LOCATED_LIMIT by fewest clicks (ties by uuid bytes). No located station: nothing changes.
void remember_located_stations(const StationList& stations);
// Adds the stations to `seen`, first emptying it when it holds more than SEEN_FLUSH_SIZE.
void remember_stations(const StationList& stations);

// The trim step alone, for a table already holding its new entries.
void trim_located(StationTable& table, std::size_t limit = LOCATED_LIMIT);

// Tests: forgets the engine thread's store, so the next use reads storage again.
void reset_radio_store_for_tests();

}  // namespace tolvex::radio
