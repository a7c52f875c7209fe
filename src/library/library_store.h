#pragma once
// The library store: the user's saved tracks and the program's own playlists, two signals kept for the
// engine thread and compared by value (an equal list wakes nobody). Every writer takes a copy of the
// list, changes it, sets the signal and saves the whole list at once; there is no deferred saving, so
// after each writer the stored text matches the signal (unless the storage refused it, which is logged).
// Engine thread only; the root component calls init once, after the settings and before the history.

#include "framework/reactive/signal.h"
#include "library/early_library_read.h"
#include "persist/track.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// The stop of every accessor that runs before init.
inline constexpr const char* LIBRARY_MISSING_MESSAGE = "library::init runs in the root";

struct Library {
    framework::reactive::Signal<std::vector<Track>> tracks;
    framework::reactive::Signal<std::vector<Playlist>> playlists;
};

// What the root reads for init: "tolvex.library" and "tolvex.playlists", each an empty list when the key
// is absent, or unreadable (the persistence layer then logs "storage `KEY` is unreadable: ERROR").
struct StoredLists {
    std::vector<Track> tracks;
    std::vector<Playlist> playlists;
};
// The kept library is taken from `early_read` (null: none was started) when its read succeeded and the
// store, once open, still names the file it read; else it is read from the store here. The two lists are
// one record: when either could not be read this time, neither is written until both read again (on a
// timer, or soon after a refused save; persist/unread_records.h); then the list that could not be read is
// the kept one with what the run added, and the store takes it (once init has made the store).
[[nodiscard]] StoredLists load_stored_lists(EarlyLibraryRead* early_read);

// Creates the two signals under the current owner with the given lists, kept as given (ids are not
// checked for uniqueness), and makes the store available to every later caller on this thread.
void init(std::vector<Track> tracks, std::vector<Playlist> playlists);

// The store's signals; stops with LIBRARY_MISSING_MESSAGE before init.
[[nodiscard]] Library use_library();

// Readers: copies; inside a memo, effect or view they subscribe to the list they read.
[[nodiscard]] std::vector<Track> read_library();
[[nodiscard]] std::vector<Playlist> read_playlists();
// The first playlist whose id equals `id` byte for byte.
[[nodiscard]] std::optional<Playlist> find_playlist(std::string_view id);
// The playlist's tracks in `track_ids` order: each id resolved to the first library track with it, else
// to the first of the playlist's own `tracks` with it; an id found in neither is left out. Empty when no
// playlist has the id. Subscribes to both lists.
// The library's side is looked up in a table of its ids made once per change of the library and shared by
// every playlist.
[[nodiscard]] std::vector<Track> playlist_tracks(std::string_view id);
// The first of those tracks of `playlist` that has artwork (what its cover shows), copying no other.
// Subscribes to the library.
[[nodiscard]] std::optional<Track> first_playlist_track_with_artwork(const Playlist& playlist);
// A deep copy (the record owns all its texts and lists, so a copy is deep).
[[nodiscard]] Playlist clone_playlist(const Playlist& playlist);

// Write the whole list under "tolvex.library" / "tolvex.playlists" (read without subscribing).
void save_library();
void save_playlists();

}  // namespace tolvex::library
