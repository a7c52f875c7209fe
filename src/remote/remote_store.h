#pragma once
// The remote playlist store: what the program fetched from the web services about their playlists,
// in memory for the current run only: per source, the load state of the account's playlist list and of
// the suggestion shelves, and per opened web playlist ("source|id"), the load state of its contents.
// Each map is one signal replaced whole by a writer; a map equal to the current one wakes nobody, so a
// refetch that brings back the same lists leaves every page untouched. Entries are never removed.
// Engine thread only; the root component calls init once, after the plug-ins and before the player.

#include "framework/reactive/signal.h"
#include "remote/load_state.h"
#include "remote/remote_types.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::remote {

// The stop of every accessor that runs before init.
inline constexpr const char* REMOTE_MISSING_MESSAGE = "remote::init runs in the root";

using PlaylistsState = LoadState<std::vector<RemotePlaylistInfo>>;
using ShelvesState = LoadState<std::vector<Shelf>>;
using OpenedState = LoadState<RemotePlaylist>;

template <class State>
using StateMap = std::map<std::string, State, std::less<>>;

struct RemoteStore {
    framework::reactive::Signal<StateMap<PlaylistsState>> playlists;  // by source id
    framework::reactive::Signal<StateMap<ShelvesState>> suggestions;  // by source id
    framework::reactive::Signal<StateMap<OpenedState>> opened;        // by opened key
};

// Creates the three maps, empty, under the current owner. Nothing is read from storage.
void init();

// The store; stops with REMOTE_MISSING_MESSAGE before init.
[[nodiscard]] RemoteStore use_remote();

// "source|id": source ids hold no "|", so a key names exactly one playlist.
[[nodiscard]] std::string opened_key(std::string_view source_id, std::string_view playlist_id);

// Copies of one entry (idle when absent); subscribing reads of their map.
[[nodiscard]] PlaylistsState source_playlists(std::string_view source_id);
[[nodiscard]] ShelvesState source_suggestions(std::string_view source_id);
[[nodiscard]] OpenedState remote_playlist_state(std::string_view source_id, std::string_view playlist_id);

// The first record with that id in the source's playlist list when it is loaded, else in its loaded
// shelves (in order); none otherwise. Reads without subscribing.
[[nodiscard]] std::optional<RemotePlaylistInfo> find_remote_playlist_info(std::string_view source_id,
                                                                          std::string_view playlist_id);

// The name of the opened playlist when its entry is loaded; none otherwise. Reads without subscribing.
[[nodiscard]] std::optional<std::string> opened_playlist_name(std::string_view source_id, std::string_view playlist_id);

// The name a play started from that web playlist carries: the opened name when it is not empty, else
// the name of the record find_remote_playlist_info finds, else empty.
[[nodiscard]] std::string remote_origin_name(std::string_view source_id, std::string_view playlist_id);

// The write rule: the one entry under `key` is inserted or replaced in a copy of the map, and the
// signal is set to it (an equal map wakes nobody).
void write_playlists_entry(std::string_view source_id, PlaylistsState state);
void write_suggestions_entry(std::string_view source_id, ShelvesState state);
void write_opened_entry(std::string_view key, OpenedState state);

}  // namespace tolvex::remote
