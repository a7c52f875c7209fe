/*
 * Changes the saved tracks and playlists by copying a list out of its signal, editing the copy,
 * putting it back and saving it. The copies are read untracked, so a writer called inside an
 * effect does not subscribe that effect to the list it writes. Adding, removing and reordering set
 * and save on every call, while recording a duration looks first and writes only lists that hold
 * another value. Removal works on both lists in a fixed order, since playlists take their copies
 * from the library tracks about to go.
 */
#include "library/library_writers.h"

#include "library/library_store.h"
#include "library/local_source.h"
#include "library/track_order.h"
#include "persist/track_json.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tolvex::library {

std::size_t add_to_library(std::vector<Track> tracks) {
    auto library = use_library();
    auto list = library.tracks.get_untracked();
    // Owned ids: the list grows while they are looked up, and a moved short string changes address.
    std::unordered_set<std::string> known;
    known.reserve(list.size() + tracks.size());
    for (const auto& track : list)
        known.insert(track.id);
    std::size_t added = 0;
    for (auto& track : tracks) {
        // The insert both tests and records the id, so a repeat within `tracks` is skipped too: a
        // library of a, given b, a, b, gains one b and the result is 1.
        if (!known.insert(track.id).second)
            continue;
        list.push_back(std::move(track));
        ++added;
    }
    library.tracks.set(std::move(list));
    save_library();
    return added;
}

void remove_from_library(std::span<const std::string> ids) {
    auto library = use_library();
    auto tracks = library.tracks.get_untracked();
    auto playlists = library.playlists.get_untracked();
    const std::unordered_set<std::string_view> removed(ids.begin(), ids.end());
    // Keys and pointers lead into `tracks`, so that vector must not be changed until the playlist
    // loop is done; the erase below would leave them dangling.
    std::unordered_map<std::string_view, const Track*> first_in_library;
    for (const auto& track : tracks) {
        if (removed.contains(track.id))
            first_in_library.try_emplace(track.id, &track);
    }
    for (auto& playlist : playlists) {
        for (const auto& id : ids) {
            const bool named =
                std::find(playlist.track_ids.begin(), playlist.track_ids.end(), id) != playlist.track_ids.end();
            // Looked up afresh for each id, so an id given twice in `ids` finds the copy pushed
            // the first time and adds no second one.
            const bool kept = std::any_of(playlist.tracks.begin(), playlist.tracks.end(),
                                          [&id](const Track& track) { return track.id == id; });
            if (!named || kept)
                continue;
            if (auto found = first_in_library.find(id); found != first_in_library.end())
                playlist.tracks.push_back(*found->second);
        }
    }
    // Set before the library, so whatever reacts between the two signals already finds the
    // playlist's own copy of a track that is about to leave.
    library.playlists.set(std::move(playlists));
    std::erase_if(tracks, [&removed](const Track& track) { return removed.contains(track.id); });
    library.tracks.set(std::move(tracks));
    save_library();
    save_playlists();
}

void reorder_library(std::span<const std::string> order) {
    auto library = use_library();
    auto tracks = library.tracks.get_untracked();
    // The spelled-out reference return type hands over the id in place; a deduced one would copy
    // the string at each call.
    apply_order(tracks, order, [](const Track& track) -> const std::string& { return track.id; });
    library.tracks.set(std::move(tracks));
    save_library();
}

namespace {

// Sets `duration_ms` on every track of `tracks` with `id`; true when one changed.
bool set_duration_in(std::vector<Track>& tracks, std::string_view id, std::uint64_t duration_ms) {
    bool changed = false;
    for (auto& track : tracks) {
        // Goes on after a hit, because neither the library nor a playlist's copies are checked for
        // unique ids.
        if (track.id == id && track.duration_ms != duration_ms) {
            track.duration_ms = duration_ms;
            changed = true;
        }
    }
    return changed;
}

// Looked at in place first: most plays find the length the tags gave, and the lists may be long.
bool holds_other_duration(const std::vector<Track>& tracks, std::string_view id, std::uint64_t duration_ms) {
    return std::any_of(tracks.begin(), tracks.end(),
                       [&](const Track& track) { return track.id == id && track.duration_ms != duration_ms; });
}

}  // namespace

void set_track_duration(std::string_view id, std::uint64_t duration_ms) {
    auto library = use_library();
    if (library.tracks.with_untracked([&](const auto& tracks) { return holds_other_duration(tracks, id, duration_ms); })) {
        auto tracks = library.tracks.get_untracked();
        set_duration_in(tracks, id, duration_ms);
        library.tracks.set(std::move(tracks));
        save_library();
    }
    // The copies playlists keep of tracks that are not (or no longer) in the library.
    const bool in_playlists = library.playlists.with_untracked([&](const std::vector<Playlist>& playlists) {
        return std::any_of(playlists.begin(), playlists.end(), [&](const Playlist& playlist) {
            return holds_other_duration(playlist.tracks, id, duration_ms);
        });
    });
    if (in_playlists) {
        auto playlists = library.playlists.get_untracked();
        for (auto& playlist : playlists)
            set_duration_in(playlist.tracks, id, duration_ms);
        library.playlists.set(std::move(playlists));
        save_playlists();
    }
    // The folder scan's record, which the search lists and the next start reads.
    const LocalScanStore scan = local_found_signal();
    if (scan.found.with_untracked([&](const auto& found) { return holds_other_duration(found, id, duration_ms); })) {
        auto found = scan.found.get_untracked();
        set_duration_in(found, id, duration_ms);
        // Set from a copy, not moved like the lists above, because the save below still needs
        // `found`.
        scan.found.set(found);
        persist::persist_save_tracks(persist::LOCAL_FOUND_KEY, found);
    }
}

}  // namespace tolvex::library
