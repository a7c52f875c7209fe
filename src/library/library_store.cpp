#include "library/library_store.h"

#include "framework/core/data_folder.h"
#include "framework/reactive/thread_slot.h"
#include "framework/storage/early_value.h"
#include "framework/storage/file_handle.h"
#include "persist/persist.h"
#include "persist/track_json.h"

#include <fcntl.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace tolvex::library {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<Library>& slot() {
    static const reactive::ThreadSlot<Library> instance(LIBRARY_MISSING_MESSAGE);
    return instance;
}

// The read ahead and its result; the thread writes `file` and `tracks`, read only after the join.
struct EarlyRead {
    std::thread thread;
    std::optional<framework::storage::ValueFile> file;
    std::optional<std::vector<Track>> tracks;

    void join() {
        if (thread.joinable())
            thread.join();
    }
    ~EarlyRead();
};

// The read not taken yet; the main (engine) thread alone sets and clears it.
EarlyRead* g_early_read = nullptr;

EarlyRead::~EarlyRead() {
    join();
    if (g_early_read == this)
        g_early_read = nullptr;
}

}  // namespace

std::shared_ptr<void> start_early_library_read() {
    const auto data_folder = framework::core::data_folder_handle();
    if (!data_folder)
        return nullptr;
    framework::storage::FileHandle folder(::fcntl(*data_folder, F_DUPFD_CLOEXEC, 0));
    if (!folder.is_open())
        return nullptr;
    auto read = std::make_shared<EarlyRead>();
    try {
        read->thread = std::thread([read = read.get(), folder = std::move(folder)] {
            try {
                read->file = framework::storage::read_value_file_early(
                    folder.get(), persist::LIBRARY_KEY, [read](std::string_view text) {
                        if (auto tracks = persist::read_stored<std::vector<Track>>(text))
                            read->tracks = std::move(*tracks);
                    });
            } catch (...) {
                // Out of memory, say: the store's own read tries again and reports it.
                read->file.reset();
                read->tracks.reset();
            }
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    g_early_read = read.get();
    return read;
}

std::optional<std::vector<Track>> take_early_library() {
    EarlyRead* read = std::exchange(g_early_read, nullptr);
    if (read == nullptr)
        return std::nullopt;
    read->join();
    auto tracks = std::move(read->tracks);
    read->tracks.reset();
    if (!tracks || !read->file || !framework::storage::storage().holds_value_file(persist::LIBRARY_KEY, *read->file))
        return std::nullopt;
    persist::detail::note_readable(persist::LIBRARY_KEY);
    return tracks;
}

StoredLists load_stored_lists() {
    StoredLists lists;
    if (auto early = take_early_library())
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
