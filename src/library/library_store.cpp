#include "library/library_store.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/thread_slot.h"
#include "library/track_places.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "persist/unread_records.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<Library>& slot() {
    static const reactive::ThreadSlot<Library> instance(LIBRARY_MISSING_MESSAGE);
    return instance;
}

// Where the library's tracks stand by id, made at the first look-up after a change of the library and
// shared by every playlist read until the next one: a page of 200 playlists' covers used to map the whole
// library once for each of them.
struct LibraryPlaces {
    reactive::Memo<std::uint64_t> revision;  // a number that changes with every change of the library
    std::uint64_t built = 0;                 // the revision `places` was made for (0: none yet)
    TrackPlaces places;
};

const reactive::ThreadSlot<std::shared_ptr<LibraryPlaces>>& places_slot() {
    static const reactive::ThreadSlot<std::shared_ptr<LibraryPlaces>> instance(LIBRARY_MISSING_MESSAGE);
    return instance;
}

// The places of `library`, the store's list as it is now (read inside its `with`); tracked: subscribes to
// the library.
const TrackPlaces& library_places(const std::vector<Track>& library) {
    LibraryPlaces& held = *places_slot().get();
    const std::uint64_t revision = held.revision.get();
    if (held.built != revision) {
        held.places = TrackPlaces(library);
        held.built = revision;
    }
    return held.places;
}

// Calls f with each of the playlist's tracks in `track_ids` order, resolved as playlist_tracks says, until
// f answers false.
template <class F>
void walk_playlist(const Playlist& playlist, F&& f) {
    use_library().tracks.with([&](const std::vector<Track>& library) {
        const TrackPlaces& places = library_places(library);
        // The playlist's own copies are mapped only once an id is missing from the library.
        std::optional<TrackPlaces> kept;
        for (const auto& track_id : playlist.track_ids) {
            const Track* track = nullptr;
            if (const auto at = places.find(library, track_id)) {
                track = &library[*at];
            } else {
                if (!kept)
                    kept.emplace(playlist.tracks);
                if (const auto own = kept->find(playlist.tracks, track_id))
                    track = &playlist.tracks[*own];
            }
            if (track != nullptr && !f(*track))
                return;
        }
    });
}

template <class T>
bool is_unavailable(const std::expected<T, persist::LoadError>& loaded) {
    return !loaded && loaded.error().kind == persist::LoadFaultKind::Unavailable;
}

// `kept` followed by the items of `run` whose ids `kept` lacks: what a run that could not read the list
// added to it.
template <class T>
std::vector<T> kept_with_run_additions(std::vector<T> kept, const std::vector<T>& run) {
    std::unordered_set<std::string> ids;
    for (const auto& item : kept)
        ids.insert(item.id);
    for (const auto& item : run) {
        if (ids.insert(item.id).second)
            kept.push_back(item);
    }
    return kept;
}

// Which of the two lists the start could not read.
struct UnreadLists {
    bool tracks = false;
    bool playlists = false;
};

// The waiting lists' new read. The list the start read is the run's as it stands; the one it could not
// read is the kept list with what the run added. A library track the run removed while the playlists
// waited is still in the kept library (nothing was written): the kept playlists that name it get their
// copy of it, as a removal gives them.
bool read_lists_again(UnreadLists unread) {
    if (!slot().is_set())
        return false;
    auto tracks = persist::persist_load<std::vector<Track>>(persist::LIBRARY_KEY);
    auto playlists = persist::persist_load<std::vector<Playlist>>(persist::PLAYLISTS_KEY);
    if (is_unavailable(tracks) || is_unavailable(playlists))
        return false;
    std::vector<Track> kept_tracks = tracks ? std::move(*tracks) : std::vector<Track>{};
    std::vector<Playlist> kept_playlists = playlists ? std::move(*playlists) : std::vector<Playlist>{};
    const Library library = use_library();
    std::vector<Track> run_tracks = library.tracks.get_untracked();
    std::vector<Playlist> run_playlists = library.playlists.get_untracked();
    std::vector<Track> next_tracks =
        unread.tracks ? kept_with_run_additions(std::move(kept_tracks), run_tracks) : std::move(run_tracks);
    std::vector<Playlist> next_playlists = run_playlists;
    if (unread.playlists) {
        next_playlists = kept_with_run_additions(std::move(kept_playlists), run_playlists);
        if (!unread.tracks) {
            std::unordered_set<std::string_view> present;
            for (const auto& track : next_tracks)
                present.insert(track.id);
            std::unordered_map<std::string_view, const Track*> removed;
            for (const auto& track : kept_tracks)
                if (!present.contains(track.id))
                    removed.try_emplace(track.id, &track);
            for (auto& playlist : next_playlists) {
                for (const auto& id : playlist.track_ids) {
                    const auto gone = removed.find(id);
                    if (gone == removed.end())
                        continue;
                    const bool has_copy = std::any_of(playlist.tracks.begin(), playlist.tracks.end(),
                                                      [&id](const Track& track) { return track.id == id; });
                    if (!has_copy)
                        playlist.tracks.push_back(*gone->second);
                }
            }
        }
    }
    framework::reactive::batch([&] {
        library.playlists.set(std::move(next_playlists));
        library.tracks.set(std::move(next_tracks));
    });
    save_library();
    save_playlists();
    return true;
}

}  // namespace

StoredLists load_stored_lists(EarlyLibraryRead* early_read) {
    StoredLists lists;
    UnreadLists unread;
    if (auto early = early_read ? early_read->take() : std::nullopt) {
        lists.tracks = std::move(*early);
    } else {
        auto tracks = persist::persist_load<std::vector<Track>>(persist::LIBRARY_KEY);
        unread.tracks = is_unavailable(tracks);
        if (tracks)
            lists.tracks = std::move(*tracks);
    }
    auto playlists = persist::persist_load<std::vector<Playlist>>(persist::PLAYLISTS_KEY);
    unread.playlists = is_unavailable(playlists);
    if (playlists)
        lists.playlists = std::move(*playlists);
    // One record: a track removed from the library is copied into the playlists that name it, so the
    // library is not written while the playlists could not be read, nor the playlists while the library
    // could not.
    if (unread.tracks || unread.playlists)
        persist::await_record({std::string(persist::LIBRARY_KEY), std::string(persist::PLAYLISTS_KEY)},
                              [unread] { return read_lists_again(unread); });
    return lists;
}

void init(std::vector<Track> tracks, std::vector<Playlist> playlists) {
    auto library = reactive::create_signal(std::move(tracks));
    auto lists = reactive::create_signal(std::move(playlists));
    slot().set(Library{library, lists});
    auto places = std::make_shared<LibraryPlaces>();
    auto counter = std::make_shared<std::uint64_t>(0);
    places->revision = reactive::create_memo([library, counter] {
        library.track();
        return ++*counter;
    });
    places_slot().set(std::move(places));
}

Library use_library() {
    return slot().get();
}

std::vector<Track> read_library() {
    return use_library().tracks.get();
}

std::vector<Playlist> read_playlists() {
    return use_library().playlists.get();
}

std::optional<Playlist> find_playlist(std::string_view id) {
    return use_library().playlists.with([id](const std::vector<Playlist>& playlists) -> std::optional<Playlist> {
        for (const auto& playlist : playlists) {
            if (playlist.id == id)
                return playlist;
        }
        return std::nullopt;
    });
}

std::vector<Track> playlist_tracks(std::string_view id) {
    auto playlist = find_playlist(id);
    if (!playlist)
        return {};
    std::vector<Track> out;
    out.reserve(playlist->track_ids.size());
    walk_playlist(*playlist, [&out](const Track& track) {
        out.push_back(track);
        return true;
    });
    return out;
}

std::optional<Track> first_playlist_track_with_artwork(const Playlist& playlist) {
    std::optional<Track> first;
    walk_playlist(playlist, [&first](const Track& track) {
        if (!track.artwork)
            return true;
        first = track;
        return false;
    });
    return first;
}

Playlist clone_playlist(const Playlist& playlist) {
    return playlist;
}

void save_library() {
    use_library().tracks.with_untracked(
        [](const std::vector<Track>& tracks) { persist::persist_save_tracks(persist::LIBRARY_KEY, tracks); });
}

void save_playlists() {
    use_library().playlists.with_untracked(
        [](const std::vector<Playlist>& playlists) { persist::persist_save(persist::PLAYLISTS_KEY, playlists); });
}

}  // namespace tolvex::library
