/*
 * Holds the program's plays in reactive signals behind one slot and writes them to storage. init
 * has to fill the slot before the functions that go through use_history can work. A change builds
 * a new list, sets the signal and then calls save_history; that order matters, because
 * save_history writes whatever the signal holds at that moment.
 */
#include "history/history_store.h"

#include "framework/reactive/thread_slot.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "persist/unread_records.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace tolvex::history {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<History>& slot() {
    static const reactive::ThreadSlot<History> instance(HISTORY_MISSING_MESSAGE);
    return instance;
}

// Hides the plays that `forget` selects; those without `source_ms` are removed.
template <class F>
void forget_where(F forget) {
    auto history = use_history();
    auto plays = history.plays.get_untracked();
    for (auto& play : plays) {
        if (forget(play))
            play.hidden = true;
    }
    // A play with a service time stays in the list, hidden, so that the next merge of the same
    // report finds it as known instead of adding it anew. `forget` runs twice on a play and must
    // answer the same both times.
    std::erase_if(plays, [&forget](const Play& play) { return forget(play) && !play.source_ms; });
    history.plays.set(std::move(plays));
    save_history();
}

// Whether `run`'s play is one that `kept` already holds: the same key, or the same report of a web service
// (its time and track), which a run's refresh made again.
bool is_kept(const Play& run, const std::vector<Play>& kept) {
    return std::any_of(kept.begin(), kept.end(), [&run](const Play& play) {
        // The run's service time must be present before the two are compared, or two plays of one
        // track that both lack one would count as the same report.
        return play.key == run.key || (run.source_ms && play.source_ms == run.source_ms &&
                                       play.track.id == run.track.id && play.track.source == run.track.source);
    });
}

// The history the start could not read, read again: the kept plays with the run's own among them, newest
// first, cut to MAX_PLAYS as a new play cuts them.
bool read_plays_again() {
    if (!slot().is_set())
        return false;
    auto loaded = persist::persist_load<std::vector<Play>>(persist::HISTORY_KEY);
    // Leaving here saves nothing, so the run's shorter list does not replace the stored one. After
    // any other fault the merge goes on from an empty list.
    if (!loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable)
        return false;
    std::vector<Play> plays = loaded ? std::move(*loaded) : std::vector<Play>{};
    const auto history = use_history();
    for (const Play& play : history.plays.get_untracked()) {
        if (!is_kept(play, plays))
            plays.push_back(play);
    }
    std::stable_sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) { return a.at_ms > b.at_ms; });
    if (plays.size() > MAX_PLAYS)
        plays.resize(MAX_PLAYS);
    history.plays.set(std::move(plays));
    save_history();
    return true;
}

}  // namespace

std::vector<Play> load_stored_plays() {
    auto plays = persist::persist_load<std::vector<Play>>(persist::HISTORY_KEY);
    // The caller gets an empty list for now, and read_plays_again later joins the stored plays
    // with those made meanwhile.
    if (!plays && plays.error().kind == persist::LoadFaultKind::Unavailable)
        persist::await_record({std::string(persist::HISTORY_KEY)}, read_plays_again);
    return plays ? std::move(*plays) : std::vector<Play>{};
}

void init(std::vector<Play> plays) {
    auto list = reactive::create_signal(std::move(plays));
    auto syncing = reactive::create_signal(std::set<std::string>{});
    slot().set(History{list, syncing});
}

History use_history() {
    return slot().get();
}

void save_history() {
    use_history().plays.with_untracked(
        [](const std::vector<Play>& plays) { persist::persist_save(persist::HISTORY_KEY, plays); });
}

std::vector<Play> recent_plays() {
    return use_history().plays.with([](const std::vector<Play>& plays) {
        std::vector<Play> visible;
        visible.reserve(plays.size());
        for (const auto& play : plays) {
            if (!play.hidden)
                visible.push_back(play);
        }
        return visible;
    });
}

bool history_refreshing() {
    return use_history().syncing.with([](const std::set<std::string>& ids) { return !ids.empty(); });
}

Track strip_id_suffix(Track track) {
    // Cuts at the first separator, while play_key_of_row takes what follows the last: with S as
    // the separator, aSbSc gives a here and c there. An id without one is left whole.
    if (const auto cut = track.id.find(ROW_ID_SEPARATOR); cut != std::string::npos)
        track.id.erase(cut);
    return track;
}

std::vector<Play> clone_plays(const std::vector<Play>& plays) {
    return plays;
}

bool played_from_eq(const PlayedFrom& a, const PlayedFrom& b) {
    if (a.kind != b.kind)
        return false;
    // The source counts only for remote origins; for other kinds a differing source is ignored.
    if (a.kind == PlayedFrom::Kind::Remote && a.source != b.source)
        return false;
    return a.id == b.id && a.name == b.name;
}

std::string_view play_key_of_row(std::string_view row_id) {
    const auto cut = row_id.rfind(ROW_ID_SEPARATOR);
    // The result points into `row_id`'s text and must not outlive it.
    return cut == std::string_view::npos ? row_id : row_id.substr(cut + 1);
}

void forget_plays(std::span<const std::string> keys) {
    const std::unordered_set<std::string_view> forgotten(keys.begin(), keys.end());
    forget_where([&forgotten](const Play& play) { return forgotten.contains(play.key); });
}

void clear_history() {
    forget_where([](const Play&) { return true; });
}

void add_play_at_front(Play play) {
    auto history = use_history();
    auto plays = history.plays.get_untracked();
    // Nothing is sorted here, so the play must be the newest for the list to stay newest first. In
    // a full list the last play drops out.
    plays.insert(plays.begin(), std::move(play));
    if (plays.size() > MAX_PLAYS)
        plays.resize(MAX_PLAYS);
    history.plays.set(std::move(plays));
    save_history();
}

}  // namespace tolvex::history
