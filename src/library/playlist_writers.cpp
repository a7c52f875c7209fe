/*
 * Changes the local playlists along one path: copy the list out of the signal untracked, edit the
 * copy, set the signal, then save. Edits inside one playlist go through edit_playlist; creating
 * and deleting change the list itself and take the same steps on their own. A playlist keeps its
 * order in `track_ids` and its copies of the tracks in `tracks`, so moving and reordering touch
 * only the first. Saving the queue chains create_playlist and add_to_playlist, and so sets and
 * saves twice.
 */
#include "library/playlist_writers.h"

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/tasks/clock.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/new_id.h"
#include "library/track_order.h"
#include "library/unicode_text.h"
#include "wiring/root_wiring.h"

#include <algorithm>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace tolvex::library {

namespace {

// Takes a copy of the playlists, lets `edit` change the first playlist with `id` (when there is one),
// sets the signal and saves. Returns what `edit` returned, or a value-initialised result when no
// playlist has the id.
template <class F>
auto edit_playlist(std::string_view id, F edit) {
    using R = std::invoke_result_t<F&, Playlist&>;
    auto library = use_library();
    auto playlists = library.playlists.get_untracked();
    auto found = std::find_if(playlists.begin(), playlists.end(), [id](const Playlist& p) { return p.id == id; });
    // Runs last in both branches: it gives `playlists` away, after which `found` must not be used.
    // The signal is set before the save, which is handed no list.
    const auto finish = [&] {
        library.playlists.set(std::move(playlists));
        save_playlists();
    };
    // A void result cannot be held in a variable, so such edits take a branch of their own.
    if constexpr (std::is_void_v<R>) {
        if (found != playlists.end())
            edit(*found);
        finish();
    } else {
        R result{};
        if (found != playlists.end())
            result = edit(*found);
        finish();
        return result;
    }
}

}  // namespace

std::string create_playlist(std::string_view name) {
    auto library = use_library();
    Playlist playlist;
    playlist.id = new_id();
    const auto trimmed = trim_white_space(name);
    playlist.name = trimmed.empty() ? framework::i18n::tr("playlists.untitled") : std::string(trimmed);
    playlist.created_ms = static_cast<std::uint64_t>(framework::tasks::clock().wall_ms());
    auto playlists = library.playlists.get_untracked();
    playlists.push_back(playlist);
    library.playlists.set(std::move(playlists));
    save_playlists();
    return playlist.id;
}

bool rename_playlist(std::string_view id, std::string_view name) {
    const auto trimmed = trim_white_space(name);
    if (trimmed.empty())
        return false;
    edit_playlist(id, [trimmed](Playlist& playlist) { playlist.name = std::string(trimmed); });
    return true;
}

void delete_playlist(std::string_view id) {
    auto library = use_library();
    auto playlists = library.playlists.get_untracked();
    std::erase_if(playlists, [id](const Playlist& playlist) { return playlist.id == id; });
    library.playlists.set(std::move(playlists));
    save_playlists();
}

std::size_t add_to_playlist(std::string_view id, std::vector<Track> tracks) {
    return edit_playlist(id, [&tracks](Playlist& playlist) {
        // Two sets, because an id may be listed without its track being kept. With `track_ids` [a,
        // b] and `tracks` [a], adding b, c, c stores the track of b uncounted, then appends c
        // once: both lists end as a, b, c and the result is 1.
        std::unordered_set<std::string> listed(playlist.track_ids.begin(), playlist.track_ids.end());
        std::unordered_set<std::string> kept;
        for (const auto& track : playlist.tracks)
            kept.insert(track.id);
        std::size_t added = 0;
        for (auto& track : tracks) {
            if (listed.insert(track.id).second) {
                playlist.track_ids.push_back(track.id);
                ++added;
            }
            // The track is moved from last, since its id is read in the steps above.
            if (kept.insert(track.id).second)
                playlist.tracks.push_back(std::move(track));
        }
        return added;
    });
}

void remove_from_playlist(std::string_view id, std::span<const std::string> track_ids) {
    // Views into the caller's strings, which must stay alive until the edit returns.
    const std::unordered_set<std::string_view> removed(track_ids.begin(), track_ids.end());
    edit_playlist(id, [&removed](Playlist& playlist) {
        std::erase_if(playlist.track_ids, [&removed](const std::string& entry) { return removed.contains(entry); });
        std::erase_if(playlist.tracks, [&removed](const Track& track) { return removed.contains(track.id); });
    });
}

void move_in_playlist(std::string_view id, std::string_view track_id, int step) {
    edit_playlist(id, [track_id, step](Playlist& playlist) {
        auto& ids = playlist.track_ids;
        const auto found = std::find(ids.begin(), ids.end(), track_id);
        if (found == ids.end())
            return;
        // Signed, so that a step above the first entry shows as negative: i = 0 with step -1 gives
        // j = -1, which is refused below instead of wrapping round.
        const auto i = static_cast<long long>(found - ids.begin());
        const long long j = i + step;
        if (j < 0 || j >= static_cast<long long>(ids.size()))
            return;
        // A swap, not a shift: a step of 2 on a in [a, b, c] gives [c, b, a].
        std::swap(ids[static_cast<std::size_t>(i)], ids[static_cast<std::size_t>(j)]);
    });
}

void reorder_playlist(std::string_view id, std::span<const std::string> order) {
    edit_playlist(id, [order](Playlist& playlist) {
        apply_order(playlist.track_ids, order, [](const std::string& entry) -> const std::string& { return entry; });
    });
}

void save_queue_as_playlist() {
    const auto queue_tracks = wiring::root_wiring().queue_tracks;
    if (!queue_tracks) {
        framework::log::warn("kyv_app_tolvex::library", "library: no queue reader is registered");
        return;
    }
    auto queue = queue_tracks();
    // Checked before the playlist is made, so an empty queue leaves no empty playlist behind.
    if (queue.empty())
        return;
    const auto id = create_playlist(framework::i18n::tr("winamp.saved_list_name"));
    // A track queued twice is listed once, as add_to_playlist skips ids already there.
    add_to_playlist(id, std::move(queue));
    kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("winamp.list_saved"));
}

}  // namespace tolvex::library
