/*
 * Picks the work for the current query, source and liked mode and brings its answer back into the
 * shared results. run_dispatch runs inside an effect or, for a retry, untracked; it works out a
 * key, stores it, takes a generation number and hands the slow part to a root task or to a
 * callback after the next frame. The number must be taken before the work is handed over, because
 * the work carries it along and compares it with the state's current one before writing.
 */
#include "pages/search/search_state.h"

#include "framework/reactive/batch.h"
#include "framework/tasks/sleep.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"
#include "library/local_search.h"
#include "library/local_source.h"
#include "local_scan/local_scan.h"
#include "pages/frame/kept_state.h"
#include "pages/frame/root_task.h"
#include "pages/search/local_match_rows.h"
#include "plugins/links/link_lookup.h"
#include "plugins/links/pasted_link.h"
#include "plugins/source/plugin_table.h"

#include <expected>
#include <utility>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
namespace links = plugins::links;

namespace {

// Gives back the value after the increment, so the first dispatch that takes a number gets 1 and
// no task ever carries the initial 0.
std::uint64_t next_generation(const SearchState& state) {
    return state.generation.update([](std::uint64_t& value) { return ++value; });
}

// The answer of a task, written only while its generation is still the newest.
void deliver(const SearchState& state, std::uint64_t generation, SearchResults results) {
    // Aliveness is tested first, so the generation of a state that is gone is not read.
    if (!state.is_alive() || state.generation.get() != generation)
        return;
    set_search_results(state, std::move(results));
}

// An answer with no tracks still counts as loaded; only an error becomes a failure, and it keeps
// the source's own error value.
SearchResults results_of(std::expected<std::vector<Track>, plugins::SourceError> answer) {
    if (answer)
        return SearchResults::loaded(tracks::TrackRows::of(std::move(*answer)));
    return SearchResults::failed(std::move(answer.error()));
}

// The parameters are taken by value because they must live in the coroutine across both waits; the
// plugin is only borrowed and has to outlive them.
fw::tasks::Task<> web_search_task(std::string query, const plugins::SourcePlugin* plugin, SearchState state,
                                  std::uint64_t generation) {
    co_await fw::tasks::sleep(SEARCH_TYPING_DELAY);
    // This check makes the delay a debounce. With changes at 0, 100 and 200 ms taking generations
    // 1, 2 and 3, the tasks waking at 350 and 450 ms see 3 and stop, and only the one waking at
    // 550 ms asks the plugin.
    if (!state.is_alive() || state.generation.get() != generation)
        co_return;
    auto answer = co_await plugin->search(std::move(query));
    deliver(state, generation, results_of(std::move(answer)));
}

fw::tasks::Task<> liked_task(plugins::Pending<std::vector<Track>> pending, SearchState state,
                             std::uint64_t generation) {
    auto answer = co_await std::move(pending);
    deliver(state, generation, results_of(std::move(answer)));
}

// A link names one track, so a good outcome becomes a list of one row.
fw::tasks::Task<> link_lookup_task(links::PastedLink link, SearchState state, std::uint64_t generation) {
    links::LinkOutcome outcome = co_await links::resolve_pasted_link(std::move(link));
    deliver(state, generation,
            outcome ? SearchResults::loaded(tracks::TrackRows::of({std::move(*outcome)}))
                    : SearchResults::failed(std::move(outcome.error())));
}

// The local search of the dispatch `generation`, unless a newer one came meanwhile. While the index of a
// large library is being made nothing is found yet: the first search shows that it is searching, a later
// one keeps the results before it, and the dispatch runs again once the index is ready.
void run_local_search(const SearchState& state, std::uint64_t generation, const std::string& query) {
    if (!state.is_alive() || state.generation.get() != generation)
        return;
    // Untracked because without a window this runs inside the dispatch effect itself, which would
    // otherwise subscribe to whatever the search reads.
    std::optional<library::LocalMatches> matches = rx::untrack([&query] { return library::find_local_tracks(query); });
    if (!matches) {
        if (state.results.with_untracked([](const SearchResults& results) { return results.is_idle(); }))
            set_search_results(state, SearchResults::loading());
        return;
    }
    set_search_results(state, SearchResults::loaded(local_match_rows(std::move(*matches))));
}

void run_dispatch(const SearchState& state) {
    // All three inputs are read before the first return, so the effect stays subscribed to each of
    // them whichever path it takes.
    const std::string query = state.query.get();
    const std::string q(links::trim_link_text(query));
    const std::string source = state.source.get();
    const bool liked = state.liked.get();

    // The local source passes this test too, so it needs an entry in the plug-in table even though
    // its plain search never calls the plug-in.
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source);
    if (plugin == nullptr)
        return;
    SearchKey key{source, q, liked};
    // Typing a space after "abba" trims to the same key, so a web search that is loading or loaded
    // is not sent again. Local searches skip this test, since the same query must run again when
    // the index becomes ready.
    if (source != LOCAL_SOURCE_ID) {
        const bool same_key = state.dispatched.with([&](const std::optional<SearchKey>& last) { return last == key; });
        // The dispatch writes the results itself; a tracked read here would make the effect run
        // again on its own writes.
        const bool under_way = state.results.with_untracked(
            [](const SearchResults& results) { return results.is_loading() || results.is_loaded(); });
        if (same_key && under_way)
            return;
    }
    std::optional<links::PastedLink> link = links::parse_pasted_link(q);

    if (source == LOCAL_SOURCE_ID && !liked && !link) {
        const library::LocalScanStore store = library::local_found_signal();
        if (!store.started.get()) {
            // Set before the scan starts, so a dispatch that runs again finds the flag up and does
            // not start a second scan.
            store.started.set(true);
            rx::untrack([] { start_local_scan(); });
        }
        // The search runs untracked, and usually after this effect has ended, so the subscription
        // that brings the dispatch back has to be made here.
        library::track_local_search();
        replace_search_key(state, std::move(key));
        const std::uint64_t generation = next_generation(state);
        // After the frame that draws the change; without a window (a test's bare state), at once.
        if (auto* input = fw::ui::WindowInput::around_current_owner()) {
            input->window().after_next_frame([state, generation, q] { run_local_search(state, generation, q); });
        } else {
            run_local_search(state, generation, q);
        }
        return;
    }
    replace_search_key(state, std::move(key));

    // Placed before the ready() test, so a link is looked up even while the chosen source is not
    // ready.
    if (!liked && link) {
        const std::uint64_t generation = next_generation(state);
        set_search_results(state, SearchResults::loading());
        spawn_root_task([link = std::move(*link), state, generation]() mutable {
            return link_lookup_task(std::move(link), state, generation);
        });
        return;
    }
    if (!rx::untrack([plugin] { return plugin->ready(); })) {
        set_search_results(state, SearchResults::idle());
        return;
    }
    // Taken before the empty-query test, so clearing the box also outdates a web search still
    // waiting or under way.
    const std::uint64_t generation = next_generation(state);
    if (!liked) {
        if (q.empty()) {
            set_search_results(state, SearchResults::idle());
            return;
        }
        set_search_results(state, SearchResults::loading());
        spawn_root_task([q, plugin, state, generation] { return web_search_task(q, plugin, state, generation); });
        return;
    }
    // Asked before the results turn to loading, so a source without a liked list never shows a
    // spinner.
    std::optional<plugins::Pending<std::vector<Track>>> pending = rx::untrack([plugin] { return plugin->liked(); });
    // A source without a liked list has nothing to wait for: the results stay idle.
    if (!pending) {
        set_search_results(state, SearchResults::idle());
        return;
    }
    set_search_results(state, SearchResults::loading());
    // A Pending captured by value would be const in this non-mutable lambda and could not be moved
    // out; behind the pointer it can. The move means the lambda serves one call only.
    auto shared = std::make_shared<plugins::Pending<std::vector<Track>>>(std::move(*pending));
    spawn_root_task([shared, state, generation] { return liked_task(std::move(*shared), state, generation); });
}

}  // namespace

// All six handles are made together under one owner, which is why is_alive() can look at the query
// alone.
SearchState new_search_state() {
    return {rx::create_signal(std::string()),
            rx::create_signal(std::string(LOCAL_SOURCE_ID)),
            rx::create_signal(false),
            rx::create_signal(SearchResults::idle()),
            rx::create_cell(std::optional<SearchKey>()),
            rx::create_cell(std::uint64_t{0})};
}

SearchState kept_search_state() {
    return kept_state<SearchState>("search.state", [] { return new_search_state(); });
}

std::optional<SearchKey> replace_search_key(const SearchState& state, SearchKey key) {
    return state.dispatched.replace(std::optional<SearchKey>(std::move(key)));
}

void set_search_results(const SearchState& state, SearchResults results) {
    state.results.set(std::move(results));
}

rx::Effect dispatch_search(SearchState state) {
    return rx::create_effect([state] { run_dispatch(state); });
}

// Untracked, so a caller in a reactive scope does not subscribe to the inputs. For a web key that
// is already loading or loaded it does nothing.
void retry_search(const SearchState& state) {
    rx::untrack([&state] { run_dispatch(state); });
}

void start_local_scan() {
    local_scan::start_local_scan();
}

}  // namespace tolvex::pages
