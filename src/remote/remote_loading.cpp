/*
 * Fetches playlist lists, suggestion shelves and single playlists from the plug-ins and puts the
 * outcome into the remote store. A start finds the plug-in, skips a busy entry unless forced,
 * writes loading and spawns a task that later writes loaded or failed. Loading is written before
 * the spawn, so a second unforced call already finds the entry busy. load_remote_playlist_tracks
 * instead hands its result to the awaiting caller and stores only a success. The menu variant puts
 * a check of recent failures in front of the ordinary start.
 */
#include "remote/remote_loading.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/spawn.h"
#include "plugins/source/plugin_table.h"
#include "remote/remote_store.h"

#include <map>
#include <utility>

namespace tolvex::remote {

namespace reactive = framework::reactive;
namespace tasks = framework::tasks;

namespace {

// When each source's playlist list last failed (monotonic), for the menu's pause. Cleared by a success.
using LastFailure = std::map<std::string, tasks::Instant, std::less<>>;

// Filled on first use, so unlike the store it needs no init call. Callers get a reference and
// change the map in place.
LastFailure& last_failure() {
    static const reactive::ThreadSlot<LastFailure> slot(REMOTE_MISSING_MESSAGE);
    if (auto* value = slot.try_get())
        return *value;
    slot.set(LastFailure{});
    return slot.get();
}

// Idle and failed are the states that let an unforced call fetch, so a failed entry is tried again
// the next time a page asks for it.
template <class State>
bool is_busy_or_loaded(const State& state) {
    return state.is_loading() || state.is_loaded();
}

// Read without subscribing: the load that follows writes this same map, and a subscribed caller
// would be woken by its own write. An absent key counts as not busy.
bool entry_busy(const reactive::Signal<StateMap<PlaylistsState>>& map, std::string_view key) {
    return map.with_untracked([key](const auto& entries) {
        const auto found = entries.find(key);
        return found != entries.end() && is_busy_or_loaded(found->second);
    });
}

}  // namespace

// The id is taken by value because the coroutine outlives the call that started it. The plug-in is
// held by plain pointer and has to stay valid until the task ends.
tasks::Task<> load_source_playlists_task(std::string source_id, const plugins::SourcePlugin* source) {
    auto fetch = source->playlists();
    auto result = co_await std::move(fetch);
    if (result) {
        last_failure().erase(source_id);
        write_playlists_entry(source_id, PlaylistsState::loaded(std::move(*result)));
    } else {
        // Only a failed playlist list starts the menu's pause; load_suggestions_task records
        // nothing here.
        last_failure()[source_id] = tasks::clock().now();
        write_playlists_entry(source_id, PlaylistsState::failed(std::move(result.error())));
    }
}

tasks::Task<> load_suggestions_task(std::string source_id, const plugins::SourcePlugin* source) {
    auto fetch = source->suggested();
    auto result = co_await std::move(fetch);
    if (!result) {
        write_suggestions_entry(source_id, ShelvesState::failed(std::move(result.error())));
        co_return;
    }
    // The title is stored as text in the language of this moment; a later change of language shows
    // with the next fetch.
    for (auto& shelf : *result) {
        if (shelf.title.empty())
            shelf.title = framework::i18n::tr("playlists.more_for_you");
    }
    write_suggestions_entry(source_id, ShelvesState::loaded(std::move(*result)));
}

void load_source_playlists(std::string_view source_id, LoadMode mode) {
    const bool force = mode == LoadMode::Forced;
    const plugins::SourcePlugin* source = plugins::plugin_for_source(source_id);
    if (!source)
        return;
    const auto store = use_remote();
    // List and shelves are decided separately: with the list loaded and the shelves failed, an
    // unforced call fetches the shelves alone.
    if (force || !entry_busy(store.playlists, source_id)) {
        write_playlists_entry(source_id, PlaylistsState::loading());
        tasks::spawn_local(load_source_playlists_task(std::string(source_id), source), reactive::root_owner());
    }
    const bool shelves_busy = store.suggestions.with_untracked([source_id](const auto& entries) {
        const auto found = entries.find(source_id);
        return found != entries.end() && is_busy_or_loaded(found->second);
    });
    if (force || !shelves_busy) {
        write_suggestions_entry(source_id, ShelvesState::loading());
        tasks::spawn_local(load_suggestions_task(std::string(source_id), source), reactive::root_owner());
    }
}

void load_remote_playlist(std::string_view source_id, std::string playlist_id, LoadMode mode) {
    const plugins::SourcePlugin* source = plugins::plugin_for_source(source_id);
    if (!source)
        return;
    auto key = opened_key(source_id, playlist_id);
    if (mode != LoadMode::Forced) {
        const bool busy = use_remote().opened.with_untracked([&key](const auto& entries) {
            const auto found = entries.find(key);
            return found != entries.end() && is_busy_or_loaded(found->second);
        });
        if (busy)
            return;
    }
    // A loading state carries no value, so a forced reload drops the tracks held so far, and
    // opened_playlist_name finds nothing until the answer is written. The key is moved into the
    // task only after this write has used it.
    write_opened_entry(key, OpenedState::loading());
    auto run = [key = std::move(key), playlist_id = std::move(playlist_id), source]() -> tasks::Task<> {
        auto fetch = source->playlist(playlist_id);
        auto result = co_await std::move(fetch);
        if (result)
            write_opened_entry(key, OpenedState::loaded(std::move(*result)));
        else
            write_opened_entry(key, OpenedState::failed(std::move(result.error())));
    };
    tasks::spawn_local(std::move(run), reactive::root_owner());
}

// An entry that is still loading does not count as cached: the call then makes its own request
// rather than waiting for the running one. On failure the store stays as it was and only the
// caller learns of the error.
tasks::Task<std::expected<std::vector<Track>, plugins::SourceError>> load_remote_playlist_tracks(
    plugins::RemotePlaylistInfo info) {
    const std::string key = opened_key(info.source, info.id);
    // The tracks are copied out during the read, so nothing here points into a map that a later
    // write replaces.
    auto cached = use_remote().opened.with_untracked([&key](const auto& entries) -> std::optional<std::vector<Track>> {
        const auto found = entries.find(key);
        if (found == entries.end() || !found->second.is_loaded())
            return std::nullopt;
        return found->second.value->tracks;
    });
    if (cached)
        co_return std::move(*cached);
    const plugins::SourcePlugin* source = plugins::plugin_for_source(info.source);
    if (!source)
        co_return std::unexpected(plugins::playlists_unsupported_error());
    auto fetch = source->playlist(info.id);
    auto result = co_await std::move(fetch);
    if (!result)
        co_return std::unexpected(std::move(result.error()));
    // Copied before the next line moves the playlist into the store; in the other order this would
    // read a moved-from value.
    std::vector<Track> tracks = result->tracks;
    write_opened_entry(key, OpenedState::loaded(std::move(*result)));
    co_return tracks;
}

void load_source_playlists_for_menu(MenuOpening& opening, std::string_view source_id) {
    // The source is marked as asked before the pause is checked, so one skipped for the pause
    // stays skipped for this opening, even if the pause runs out meanwhile.
    if (!opening.asked.insert(std::string(source_id)).second)
        return;
    if (auto failed = last_failure().find(source_id); failed != last_failure().end()) {
        // A failure 12 seconds ago gives 12 < 30 and returns, which holds back the shelves as
        // well; at exactly 30 seconds the load goes ahead.
        if (tasks::clock().now() - failed->second < MENU_RETRY_PAUSE)
            return;
    }
    load_source_playlists(source_id, LoadMode::IfNotLoaded);
}

}  // namespace tolvex::remote
