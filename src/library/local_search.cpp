#include "library/local_search.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/spawn.h"
#include "library/library_store.h"
#include "library/local_search_index.h"
#include "library/local_source.h"
#include "library/track_places.h"
#include "library/unicode_text.h"

#include <optional>
#include <string>
#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// What the search keeps between keystrokes.
struct SearchMemory {
    // A number that changes with every change of the library or the found files.
    reactive::Memo<std::uint64_t> lists;
    // The number of the lists the index in place was made from, set when a build finishes.
    reactive::Signal<std::uint64_t> built;
    std::shared_ptr<const LocalSearchIndex> index;
    std::uint64_t index_lists = 0;
    std::uint64_t building = 0;  // the lists a build off the engine thread is making an index of (0: none)
    // The last answer, which a narrowing query starts from.
    std::uint64_t last_lists = 0;
    std::vector<std::string> last_words;
    std::shared_ptr<const std::vector<std::uint32_t>> last_candidates;
    // Where the tracks of the lists `places_lists` stand by id, made only when matches of an older index
    // are read (local_match_track), and dropped with that index.
    std::uint64_t places_lists = 0;
    std::optional<TrackPlaces> library_places;
    std::optional<TrackPlaces> found_places;
};

const reactive::ThreadSlot<std::shared_ptr<SearchMemory>>& memory_slot() {
    static const reactive::ThreadSlot<std::shared_ptr<SearchMemory>> instance("the local search is made on first use");
    return instance;
}

SearchMemory& memory() {
    if (auto* held = memory_slot().try_get())
        return **held;
    auto made = std::make_shared<SearchMemory>();
    const LocalScanStore store = local_found_signal();
    reactive::with_owner(reactive::root_owner(), [&made, store] {
        auto counter = std::make_shared<std::uint64_t>(0);
        made->lists = reactive::create_memo([store, counter] {
            use_library().tracks.track();
            store.found.track();
            return ++*counter;
        });
        made->built = reactive::create_signal(std::uint64_t{0});
    });
    memory_slot().set(made);
    return *made;
}

LocalSearchIndex snapshot_of_lists() {
    const LocalScanStore store = local_found_signal();
    return reactive::untrack([&store] {
        return use_library().tracks.with([&store](const std::vector<Track>& library) {
            return store.found.with(
                [&library](const std::vector<Track>& found) { return LocalSearchIndex::snapshot(library, found); });
        });
    });
}

void install(SearchMemory& state, std::uint64_t lists, LocalSearchIndex index) {
    state.index = std::make_shared<const LocalSearchIndex>(std::move(index));
    state.index_lists = lists;
    state.last_candidates.reset();
    state.library_places.reset();
    state.found_places.reset();
}

tasks::Task<> build_off_the_engine_thread(std::shared_ptr<SearchMemory> state, std::uint64_t lists,
                                          std::shared_ptr<const LocalSearchIndex> snapshot) {
    auto job = tasks::spawn_blocking([snapshot = std::move(snapshot)] { return snapshot->lower_cased(); });
    auto index = co_await job;
    if (state->building == lists)
        state->building = 0;
    // Lists that changed meanwhile have a newer build of their own, or get one at the next search.
    if (!index || state->lists.get_untracked() != lists)
        co_return;
    install(*state, lists, std::move(*index));
    state->built.set(lists);
}

// The query's words, lower-cased as the index keeps its texts.
std::vector<std::string> query_words(std::string_view query) {
    std::vector<std::string> words;
    for (const auto word : split_white_space(query))
        words.push_back(lower_case(word));
    return words;
}

// The index of the current lists: at once for a small library; for a large one a build is started
// off the engine thread (once) and there is nothing yet.
const LocalSearchIndex* current_index(SearchMemory& state, std::uint64_t lists) {
    if (state.index && state.index_lists == lists)
        return state.index.get();
    // Being built for these very lists: it was large, and it still is.
    if (state.building == lists)
        return nullptr;
    LocalSearchIndex snapshot = snapshot_of_lists();
    if (snapshot.size() < INDEX_BUILT_AT_ONCE_BELOW) {
        install(state, lists, snapshot.lower_cased());
        return state.index.get();
    }
    state.building = lists;
    auto shared = std::make_shared<const LocalSearchIndex>(std::move(snapshot));
    auto held = memory_slot().get();
    (void)tasks::spawn_local(build_off_the_engine_thread(held, lists, std::move(shared)), reactive::root_owner());
    return nullptr;
}

// Reads the tracks of matches in the lists as they are now (handed in from inside their `with`).
class MatchReader {
public:
    MatchReader(const LocalMatches& matches, const std::vector<Track>& library, const std::vector<Track>& found)
        : m_state(memory()), m_matches(matches), m_library(library), m_found(found) {
        const std::uint64_t lists = m_state.lists.get();
        m_lists = lists;
        m_refs_hold = matches.index == m_state.index && m_state.index_lists == lists;
    }

    const Track* track(std::size_t position) {
        const std::uint32_t ref = m_matches.ref(position);
        const std::uint32_t place = ref & ~LocalSearchIndex::FOUND_BIT;
        const auto& list = (ref & LocalSearchIndex::FOUND_BIT) != 0 ? m_found : m_library;
        const Track* at = place < list.size() ? &list[place] : nullptr;
        if (m_refs_hold)
            return at;
        // The index is of lists before these: the place holds the match's track only if the ids agree.
        const std::uint64_t key = m_matches.key(position);
        if (at != nullptr && track_id_key(at->id) == key)
            return at;
        return by_key(key);
    }

private:
    const Track* by_key(std::uint64_t key) {
        if (m_state.places_lists != m_lists || !m_state.library_places) {
            m_state.library_places.emplace(m_library, LOCAL_SOURCE);
            m_state.found_places.emplace(m_found);
            m_state.places_lists = m_lists;
        }
        if (const auto at = m_state.library_places->find_key(m_library, key))
            return &m_library[*at];
        if (const auto at = m_state.found_places->find_key(m_found, key))
            return &m_found[*at];
        return nullptr;
    }

    SearchMemory& m_state;
    const LocalMatches& m_matches;
    const std::vector<Track>& m_library;
    const std::vector<Track>& m_found;
    std::uint64_t m_lists = 0;
    bool m_refs_hold = false;
};

template <class F>
void read_matches(const LocalMatches& matches, F&& f) {
    const LocalScanStore store = local_found_signal();
    use_library().tracks.with([&](const std::vector<Track>& library) {
        store.found.with([&](const std::vector<Track>& found) {
            MatchReader reader(matches, library, found);
            f(reader);
        });
    });
}

}  // namespace

bool LocalMatches::operator==(const LocalMatches& other) const {
    if (index != other.index)
        return false;
    if (candidates == other.candidates)
        return true;
    return candidates && other.candidates && *candidates == *other.candidates;
}

std::vector<std::uint64_t> LocalMatches::row_keys() const {
    std::vector<std::uint64_t> keys;
    keys.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        keys.push_back(index->key((*candidates)[i]));
    return keys;
}

std::optional<std::uint64_t> LocalMatches::longest_duration_ms() const {
    std::optional<std::uint64_t> longest;
    for (std::size_t i = 0; i < size(); ++i) {
        const auto ms = index->duration_ms((*candidates)[i]);
        if (ms && (!longest || *ms > *longest))
            longest = ms;
    }
    return longest;
}

std::optional<LocalMatches> find_local_tracks(std::string_view query) {
    SearchMemory& state = memory();
    const std::uint64_t lists = state.lists.get();
    (void)state.built.get();
    const LocalSearchIndex* index = current_index(state, lists);
    if (index == nullptr)
        return std::nullopt;
    std::vector<std::string> words = query_words(query);
    std::vector<std::uint32_t> candidates;
    if (state.last_candidates && state.last_lists == lists && narrows(state.last_words, words))
        candidates = index->match(words, *state.last_candidates);
    else
        candidates = index->match(words);
    auto found = std::make_shared<const std::vector<std::uint32_t>>(std::move(candidates));
    state.last_lists = lists;
    state.last_words = std::move(words);
    state.last_candidates = found;
    return LocalMatches{state.index, std::move(found)};
}

void track_local_search() {
    SearchMemory& state = memory();
    state.lists.track();
    state.built.track();
}

std::vector<Track> search_local_tracks(std::string_view query) {
    auto matches = find_local_tracks(query);
    if (!matches) {
        // The index is still being made off the engine thread: this one answer lower-cases here.
        auto index = std::make_shared<const LocalSearchIndex>(snapshot_of_lists().lower_cased());
        const std::vector<std::string> words = query_words(query);
        auto candidates = std::make_shared<const std::vector<std::uint32_t>>(index->match(words));
        matches = LocalMatches{std::move(index), std::move(candidates)};
    }
    std::vector<Track> out;
    out.reserve(matches->size());
    for_each_local_match(*matches, [&out](const Track& track) { out.push_back(track); });
    return out;
}

std::optional<Track> local_match_track(const LocalMatches& matches, std::size_t position) {
    std::optional<Track> out;
    if (position >= matches.size())
        return out;
    read_matches(matches, [&](MatchReader& reader) {
        if (const Track* track = reader.track(position))
            out = *track;
    });
    return out;
}

void for_each_local_match(const LocalMatches& matches, const std::function<void(const Track&)>& f) {
    if (matches.size() == 0)
        return;
    read_matches(matches, [&](MatchReader& reader) {
        for (std::size_t i = 0; i < matches.size(); ++i) {
            if (const Track* track = reader.track(i))
                f(*track);
        }
    });
}

}  // namespace tolvex::library
