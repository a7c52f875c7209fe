/*
 * Sends the radio page's searches, country requests and background loads, and writes their replies
 * into state that outlives the page. A change of search text marks the results as loading, takes a
 * new generation number and spawns a task, which writes its reply only while that number is the
 * newest. A country's stations go the same way, with the selected code in place of a number. Tasks
 * test that the state is alive after a wait, before they touch it.
 */
#include "pages/radio/radio_directory.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "library/unicode_text.h"
#include "pages/frame/kept_state.h"
#include "pages/frame/root_task.h"
#include "pages/radio/map_motion.h"
#include "radio/station_reply.h"
#include "radio/station_search.h"
#include "radio/world_map.h"

#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;

namespace {

RadioDirectoryState new_radio_directory() {
    // The values follow the field order of RadioDirectoryState. Neighbours share types (the two
    // views, hovered and selected, the two tokens), so swapping them would still compile.
    return {rx::create_signal(false),
            rx::create_signal(std::string()),
            rx::create_signal(radio::StationsState::idle()),
            rx::create_cell(std::string()),
            rx::create_signal(radio::DEFAULT_MAP_VIEW),
            rx::create_signal(radio::DEFAULT_MAP_VIEW),
            rx::create_signal(std::optional<std::string>()),
            rx::create_signal(radio::StationsState::idle()),
            rx::create_signal(std::optional<std::string>()),
            rx::create_signal(std::optional<std::string>()),
            rx::create_cell(std::uint64_t{0}),
            rx::create_cell(std::uint64_t{0}),
            rx::create_cell(std::vector<FetchedArea>())};
}

// Lives in a search task's frame: when the task is dropped before it wrote its state (the page that owns
// it went away), a search that is still the newest puts the state back, so nothing stays "loading" and
// the same text is searched again on the next visit.
struct SearchDropGuard {
    RadioDirectoryState state;
    std::uint64_t generation = 0;
    bool finished = false;

    SearchDropGuard(RadioDirectoryState guarded, std::uint64_t search)
        : state(std::move(guarded)), generation(search) {}
    // A copy would have a destructor of its own and could reset the state while the task still
    // runs.
    SearchDropGuard(const SearchDropGuard&) = delete;
    SearchDropGuard& operator=(const SearchDropGuard&) = delete;
    ~SearchDropGuard() {
        if (finished || !state.is_alive() || state.search_token.get() != generation)
            return;
        state.last_query.set(std::string());
        rx::untrack([&] { state.results.set(radio::StationsState::idle()); });
    }
};

fw::tasks::Task<> radio_search_task(RadioDirectoryState state, std::string query, std::uint64_t generation) {
    SearchDropGuard guard{state, generation};
    // Newer text raises the token during this pause, so the older task ends without a request.
    // Four letters typed 100 ms apart start generations 1 to 4; when the first three wake, the
    // token is already 4, and one request goes out.
    co_await fw::tasks::sleep(RADIO_SEARCH_PAUSE);
    if (!state.is_alive() || state.search_token.get() != generation) {
        guard.finished = true;
        co_return;
    }
    radio::StationsReply reply = co_await radio::search_stations(query);
    // Set before the outcome is written: otherwise the guard, destroyed at the end of the task,
    // would replace a loaded or failed state with idle.
    guard.finished = true;
    if (!state.is_alive() || state.search_token.get() != generation)
        co_return;
    if (!reply) {
        state.results.set(radio::StationsState::failed(std::move(reply.error())));
        co_return;
    }
    radio::remember_located_stations(*reply);
    fly_map_to_stations(state, *reply);
    // The list is moved out here, so this must stay after the two calls that read it.
    state.results.set(radio::StationsState::loaded(std::move(*reply)));
}

fw::tasks::Task<> country_stations_task(RadioDirectoryState state, std::string code) {
    radio::StationsReply reply = co_await radio::fetch_stations(radio::country_stations_path(code));
    // A reply for a country that is no longer selected is dropped: if FR is asked for and DE
    // picked meanwhile, the FR list is not written.
    if (!state.is_alive() || state.country.get_untracked() != std::optional<std::string>(code))
        co_return;
    if (!reply) {
        state.country_stations.set(radio::StationsState::failed(std::move(reply.error())));
        co_return;
    }
    radio::StationList stations = radio::dedup_stations(std::move(*reply));
    radio::remember_located_stations(stations);
    state.country_stations.set(radio::StationsState::loaded(std::move(stations)));
}

void run_search(const RadioDirectoryState& state, const rx::Owner& tasks_owner) {
    const std::string query(library::trim_white_space(state.query.get()));
    // Read untracked because this runs inside the search effect. If tracked, a failure would wake
    // the effect, pass the test below and send the same text again, over and over.
    const bool failed = state.results.with_untracked([](const radio::StationsState& s) { return s.is_failed(); });
    if (query == state.last_query.get() && !failed)
        return;
    state.last_query.set(query);
    // Raised before the test for empty text, so clearing the field also outdates a search still on
    // its way.
    const std::uint64_t generation = state.search_token.update([](std::uint64_t& value) { return ++value; });
    if (query.empty()) {
        state.results.set(radio::StationsState::idle());
        return;
    }
    state.results.set(radio::StationsState::loading());
    (void)fw::tasks::spawn_local([state, query, generation] { return radio_search_task(state, query, generation); },
                                 tasks_owner);
}

}  // namespace

RadioDirectoryState use_radio_directory() {
    return kept_state<RadioDirectoryState>("radio.directory", [] { return new_radio_directory(); });
}

rx::Effect radio_search_effect(RadioDirectoryState state) {
    // Taken here and not inside the effect, so each run spawns its task under the same owner.
    const rx::Owner tasks_owner = rx::current_owner();
    return rx::create_effect([state, tasks_owner] { run_search(state, tasks_owner); });
}

void retry_radio_search(const RadioDirectoryState& state) {
    state.last_query.set(std::string());
    state.query.set(std::string(state.query.get_untracked()));
    // The text is unchanged, so the signal does not wake the search: run it once more by hand.
    run_search(state, root_task_owner());
}

void start_radio_loads() {
    const radio::RadioStore store = radio::radio_store();
    // Loading is set before the task is spawned, so a second call while it runs starts nothing.
    const auto needs_start = [](const auto& state) { return state.is_idle() || state.is_failed(); };
    if (store.map_stations.with_untracked(needs_start)) {
        store.map_stations.set(radio::MapStationsState::loading());
        spawn_root_task([] { return radio::fetch_map_stations(); });
    }
    if (store.countries.with_untracked(needs_start)) {
        store.countries.set(radio::CountriesState::loading());
        spawn_root_task([] { return radio::fetch_countries(); });
    }
}

void select_country(const RadioDirectoryState& state, std::optional<std::string> code) {
    // Set before the task is spawned, since the task compares its code with this value. Passing
    // the current code again fetches anew, which the list's retry relies on.
    state.country.set(code);
    if (!code) {
        state.country_stations.set(radio::StationsState::idle());
        return;
    }
    // A code the map lacks moves nothing, but its stations are still fetched.
    if (const radio::MapCountry* found = radio::find_map_country(*code))
        fly_map_to(state, radio::fit_map_box(state.view.get_untracked(), found->bounds));
    state.country_stations.set(radio::StationsState::loading());
    spawn_root_task([state, code = *code] { return country_stations_task(state, code); });
}

}  // namespace tolvex::pages
