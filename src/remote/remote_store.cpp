/*
 * Holds the store's three signals in a slot and gives access to single entries of their maps. init
 * has to run first, because reads and writes reach the signals through use_remote, which takes
 * them from the slot. The state getters subscribe their caller through entry_of, while the name
 * and record lookups read untracked. Writers share write_entry, which changes a copy and sets the
 * signal once, so a reader meets either the old map or the new one.
 */
#include "remote/remote_store.h"

#include "framework/reactive/thread_slot.h"

#include <utility>

namespace tolvex::remote {

namespace reactive = framework::reactive;

namespace {

// The slot is built on the first call, so it does not depend on the order in which static objects
// of different files are set up.
const reactive::ThreadSlot<RemoteStore>& slot() {
    static const reactive::ThreadSlot<RemoteStore> instance(REMOTE_MISSING_MESSAGE);
    return instance;
}

// The subscription covers the whole map, not the one key: a changed entry of one source also wakes
// a reader that asked for another. An absent key gives State{}, whose kind is Idle.
template <class State>
State entry_of(const reactive::Signal<StateMap<State>>& map, std::string_view key) {
    return map.with([key](const StateMap<State>& entries) {
        const auto found = entries.find(key);
        return found == entries.end() ? State{} : found->second;
    });
}

// The current map is read untracked, so a writer running in a reactive scope does not subscribe to
// the signal it is about to set.
template <class State>
void write_entry(const reactive::Signal<StateMap<State>>& map, std::string_view key, State state) {
    auto entries = map.get_untracked();
    entries.insert_or_assign(std::string(key), std::move(state));
    map.set(std::move(entries));
}

}  // namespace

void init() {
    auto playlists = reactive::create_signal(StateMap<PlaylistsState>{});
    auto suggestions = reactive::create_signal(StateMap<ShelvesState>{});
    auto opened = reactive::create_signal(StateMap<OpenedState>{});
    slot().set(RemoteStore{playlists, suggestions, opened});
}

// Returned by value, yet a set through the copy reaches the shared maps, because the members are
// signal handles and not the maps themselves.
RemoteStore use_remote() {
    return slot().get();
}

// Readers and writers of the opened map have to build their keys here, or they miss each other's
// entries. For "web" and "42" the reserve is 3 + 1 + 2 = 6 characters, and the key is "web|42".
std::string opened_key(std::string_view source_id, std::string_view playlist_id) {
    std::string key;
    key.reserve(source_id.size() + 1 + playlist_id.size());
    key.append(source_id).append("|").append(playlist_id);
    return key;
}

PlaylistsState source_playlists(std::string_view source_id) {
    return entry_of(use_remote().playlists, source_id);
}

ShelvesState source_suggestions(std::string_view source_id) {
    return entry_of(use_remote().suggestions, source_id);
}

OpenedState remote_playlist_state(std::string_view source_id, std::string_view playlist_id) {
    return entry_of(use_remote().opened, opened_key(source_id, playlist_id));
}

std::optional<RemotePlaylistInfo> find_remote_playlist_info(std::string_view source_id, std::string_view playlist_id) {
    const auto store = use_remote();
    auto own = store.playlists.with_untracked(
        [&](const StateMap<PlaylistsState>& entries) -> std::optional<RemotePlaylistInfo> {
            const auto found = entries.find(source_id);
            if (found == entries.end() || !found->second.is_loaded())
                return std::nullopt;
            for (const auto& info : *found->second.value) {
                if (info.id == playlist_id)
                    return info;
            }
            return std::nullopt;
        });
    // The shelves are searched both when the list is not loaded and when it is loaded without this
    // id.
    if (own)
        return own;
    return store.suggestions.with_untracked(
        [&](const StateMap<ShelvesState>& entries) -> std::optional<RemotePlaylistInfo> {
            const auto found = entries.find(source_id);
            if (found == entries.end() || !found->second.is_loaded())
                return std::nullopt;
            for (const auto& shelf : *found->second.value) {
                for (const auto& info : shelf.playlists) {
                    if (info.id == playlist_id)
                        return info;
                }
            }
            return std::nullopt;
        });
}

std::optional<std::string> opened_playlist_name(std::string_view source_id, std::string_view playlist_id) {
    const auto key = opened_key(source_id, playlist_id);
    return use_remote().opened.with_untracked(
        [&key](const StateMap<OpenedState>& entries) -> std::optional<std::string> {
            const auto found = entries.find(key);
            if (found == entries.end() || !found->second.is_loaded())
                return std::nullopt;
            return found->second.value->info.name;
        });
}

// An opened playlist with an empty name falls through to the record: opened as "" and listed as
// "Mix", it gives "Mix". The same happens while a reload has the opened entry in the loading
// state.
std::string remote_origin_name(std::string_view source_id, std::string_view playlist_id) {
    if (auto name = opened_playlist_name(source_id, playlist_id); name && !name->empty())
        return *name;
    if (auto info = find_remote_playlist_info(source_id, playlist_id))
        return info->name;
    return {};
}

void write_playlists_entry(std::string_view source_id, PlaylistsState state) {
    write_entry(use_remote().playlists, source_id, std::move(state));
}

void write_suggestions_entry(std::string_view source_id, ShelvesState state) {
    write_entry(use_remote().suggestions, source_id, std::move(state));
}

// Takes the finished key instead of the two ids, so a task can build it once and carry it across
// its await.
void write_opened_entry(std::string_view key, OpenedState state) {
    write_entry(use_remote().opened, key, std::move(state));
}

}  // namespace tolvex::remote
