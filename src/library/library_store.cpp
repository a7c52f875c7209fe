#include "library/library_store.h"

#include "framework/reactive/thread_slot.h"
#include "persist/persist.h"
#include "persist/track_json.h"

#include <unordered_map>
#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<Library>& slot() {
    static const reactive::ThreadSlot<Library> instance(LIBRARY_MISSING_MESSAGE);
    return instance;
}

}  // namespace

StoredLists load_stored_lists(EarlyLibraryRead* early_read) {
    StoredLists lists;
    if (auto early = early_read ? early_read->take() : std::nullopt)
        lists.tracks = std::move(*early);
    else if (auto tracks = persist::persist_load<std::vector<Track>>(persist::LIBRARY_KEY))
        lists.tracks = std::move(*tracks);
    if (auto playlists = persist::persist_load<std::vector<Playlist>>(persist::PLAYLISTS_KEY))
        lists.playlists = std::move(*playlists);
    return lists;
}

void init(std::vector<Track> tracks, std::vector<Playlist> playlists) {
    auto library = reactive::create_signal(std::move(tracks));
    auto lists = reactive::create_signal(std::move(playlists));
    slot().set(Library{library, lists});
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
    return use_library().tracks.with([&playlist](const std::vector<Track>& library) {
        // The first track of each id, from the library and then from the playlist's own copies: the
        // library copy wins, so an edit made to a library track shows in every playlist that holds it.
        std::unordered_map<std::string_view, const Track*> in_library;
        in_library.reserve(library.size());
        for (const auto& track : library)
            in_library.try_emplace(track.id, &track);
        std::unordered_map<std::string_view, const Track*> kept;
        for (const auto& track : playlist->tracks)
            kept.try_emplace(track.id, &track);
        std::vector<Track> out;
        out.reserve(playlist->track_ids.size());
        for (const auto& track_id : playlist->track_ids) {
            if (auto found = in_library.find(track_id); found != in_library.end())
                out.push_back(*found->second);
            else if (auto own = kept.find(track_id); own != kept.end())
                out.push_back(*own->second);
        }
        return out;
    });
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
