/*
 * Keeps the radio signals in one store, held in a thread slot and made on first use. Changes to
 * the saved list copy it untracked, edit the copy and hand it to write_saved, which updates the
 * signal and then storage. The located and seen tables are taken out of their signals, edited and
 * set back, and are not written to storage here. If the saved record is unavailable at creation,
 * read_saved_again is registered to merge it in later.
 */
#include "radio/radio_store.h"

#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "persist/persist.h"
#include "persist/unread_records.h"
#include "radio/station_json.h"
#include "radio/station_tracks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvex::radio {

namespace rx = framework::reactive;

namespace {

const rx::ThreadSlot<RadioStore>& store_slot() {
    static const rx::ThreadSlot<RadioStore> slot("the radio store is used on the engine thread");
    return slot;
}

// Reads storage while the slot is still empty, so nothing called from here may call radio_store,
// which would start making a store again.
RadioStore new_radio_store() {
    return {rx::create_signal(load_saved_stations()), rx::create_signal(StationTable{}),
            rx::create_signal(StationTable{}), rx::create_signal(MapStationsState::idle()),
            rx::create_signal(CountriesState::idle())};
}

// The list is moved into the signal first, so the save reads it back from there, untracked so that
// the caller does not subscribe.
void write_saved(const RadioStore& store, StationList list) {
    store.saved.set(std::move(list));
    save_saved_stations(store.saved.get_untracked());
}

// The saved stations the store could not read when it was made, read again: the stations the run saved
// first, as a save puts them, then the kept ones.
bool read_saved_again() {
    const auto& slot = store_slot();
    // Does not call radio_store here, since making a store would itself read the record.
    if (!slot.is_set() || !slot.get().is_alive())
        return false;
    auto loaded = persist::persist_load<StationList>(SAVED_STATIONS_KEY);
    // Still unavailable, so nothing is written and the stored record is not replaced by a list
    // that lacks its stations.
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return false;
    const RadioStore store = slot.get();
    StationList list = store.saved.get_untracked();
    // The run's copy of a station wins over the kept one: with [C, A] in the store and [A, B] in
    // storage, the result is [C, A, B]. Any other load error adds nothing, and the run's list is
    // still written.
    for (Station& kept : loaded ? *loaded : StationList{}) {
        if (std::ranges::none_of(list, [&kept](const Station& s) { return s.uuid == kept.uuid; }))
            list.push_back(std::move(kept));
    }
    write_saved(store, std::move(list));
    return true;
}

}  // namespace

RadioStore radio_store() {
    const auto& slot = store_slot();
    // A store whose signals died with their owner counts as absent and is replaced.
    if (slot.is_set() && slot.get().is_alive())
        return slot.get();
    const std::optional<rx::Owner> root = framework::desktop::root_scope();
    const rx::Owner owner = root && root->is_alive() ? *root : rx::root_owner();
    // The signals are created under the chosen owner, not the caller's, so they do not end with
    // the scope that happened to ask first.
    RadioStore store = rx::with_owner(owner, [] { return new_radio_store(); });
    slot.set(store);
    return store;
}

void save_saved_stations(const StationList& stations) {
    persist::persist_save(SAVED_STATIONS_KEY, stations);
}

StationList load_saved_stations() {
    auto loaded = persist::persist_load<StationList>(SAVED_STATIONS_KEY);
    // Only an unavailable record is waited for; an absent or otherwise failed one simply gives an
    // empty list.
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        persist::await_record({std::string(SAVED_STATIONS_KEY)}, read_saved_again);
    return loaded ? std::move(*loaded) : StationList{};
}

StationList saved_stations() {
    return radio_store().saved.get_untracked();
}

bool is_station_saved(std::string_view uuid) {
    return radio_store().saved.with([&](const StationList& list) {
        return std::ranges::any_of(list, [&](const Station& s) { return s.uuid == uuid; });
    });
}

bool toggle_saved_station(const Station& station) {
    const RadioStore store = radio_store();
    StationList list = store.saved.get_untracked();
    const auto found = std::ranges::find_if(list, [&](const Station& s) { return s.uuid == station.uuid; });
    // Decided before the list changes, because insert and erase invalidate found.
    const bool saved = found == list.end();
    if (saved)
        list.insert(list.begin(), station);
    else
        list.erase(found);
    write_saved(store, std::move(list));
    return saved;
}

void remove_saved_for_track_ids(std::span<const std::string> ids) {
    std::vector<std::string_view> uuids;
    for (const std::string& id : ids)
        if (auto uuid = station_uuid_of_track_id(id))
            uuids.push_back(*uuid);
    // Ids that name no station return before radio_store, so they do not cause a store to be made.
    if (uuids.empty())
        return;
    const RadioStore store = radio_store();
    StationList list = store.saved.get_untracked();
    const std::size_t before = list.size();
    std::erase_if(list, [&](const Station& s) { return std::ranges::find(uuids, s.uuid) != uuids.end(); });
    // Nothing was removed, so neither the signal nor storage is touched.
    if (list.size() == before)
        return;
    write_saved(store, std::move(list));
}

void trim_located(StationTable& table, std::size_t limit) {
    if (table.size() <= limit)
        return;
    // Points at the table's own keys to avoid copying each one; they stay valid until their
    // entries are erased.
    std::vector<std::pair<std::uint64_t, const std::string*>> order;
    order.reserve(table.size());
    for (const auto& [uuid, station] : table)
        order.emplace_back(station.clicks, &uuid);
    const std::size_t drop = table.size() - limit;
    // Only the entries to drop need sorting: 6003 stations with a limit of 6000 put the 3 least
    // clicked in front. The uuid tie-break makes the choice independent of the table's hash order.
    std::ranges::partial_sort(
        order, order.begin() + static_cast<std::ptrdiff_t>(drop),
        [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : *a.second < *b.second; });
    // Copied before erasing, so that erase is not given a key living in the entry it destroys.
    std::vector<std::string> dropped;
    dropped.reserve(drop);
    for (std::size_t i = 0; i < drop; ++i)
        dropped.push_back(*order[i].second);
    for (const std::string& uuid : dropped)
        table.erase(uuid);
}

void remember_located_stations(const StationList& stations) {
    // Returns before the table is taken and set, so a list without positions does not touch the
    // signal.
    if (std::ranges::none_of(stations, [](const Station& s) { return s.geo.has_value(); }))
        return;
    const RadioStore store = radio_store();
    // Taken here and put back by the set at the end, so no step in between may return early.
    StationTable table = store.located.take();
    for (const Station& station : stations)
        if (station.geo)
            table.insert_or_assign(station.uuid, station);
    trim_located(table);
    store.located.set(std::move(table));
}

void remember_stations(const StationList& stations) {
    const RadioStore store = radio_store();
    StationTable table = store.seen.take();
    // Checked before adding, so the table can pass the size for a while: 2000 entries plus 50 new
    // ones stay, and the next call empties them. The stations just passed in are always kept.
    if (table.size() > SEEN_FLUSH_SIZE)
        table.clear();
    for (const Station& station : stations)
        table.insert_or_assign(station.uuid, station);
    store.seen.set(std::move(table));
}

void reset_radio_store_for_tests() {
    store_slot().clear();
}

}  // namespace tolvex::radio
