/*
 * Builds the menu entries from the playlists and carries out the press of one. An entry holds the
 * playlist's id, not the playlist, so a press looks it up anew through add_to_playlist.
 */
#include "library/row_actions.h"

#include "framework/i18n/translate.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"

namespace tolvex::library {

std::vector<PlaylistMenuEntry> add_to_playlist_menu() {
    return use_library().playlists.with([](const std::vector<Playlist>& playlists) {
        std::vector<PlaylistMenuEntry> entries;
        entries.reserve(playlists.size());
        for (const auto& playlist : playlists)
            entries.push_back({playlist.id, framework::i18n::tr("tracks.add_to", {{"name", playlist.name}})});
        return entries;
    });
}

void add_row_track_to_playlist(std::string_view playlist_id, const std::optional<Track>& row_track) {
    if (!row_track)
        return;
    // Only newly listed ids count: a track that was listed but not kept is stored without a toast.
    if (add_to_playlist(playlist_id, {*row_track}) != 0)
        kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("tracks.added_to_playlist"));
}

}  // namespace tolvex::library
