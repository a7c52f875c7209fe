#pragma once
// The "add to a playlist" entries of the row menu and of the selection bar's menu: one entry per local
// playlist, and one per playlist the user may change at the web source of the track (or of the selected
// tracks), shown once that source's playlists are loaded; the playlist the list itself shows is left out. A menu that
// shows them asks the remote store for those playlists at most once per opening, and not again within 30 s of a failed
// fetch, so a source that is offline is not fetched over and over while the menu is open; nothing shows while they load
// or after a failure, and the other entries stay usable.
// Engine thread only; the groups are reactive children of the menu, rebuilt when what they read changes.

#include "framework/reactive/memo.h"
#include "framework/ui/element/children.h"
#include "order/track_list_kind.h"
#include "persist/track.h"
#include "remote/remote_loading.h"

#include <memory>
#include <optional>
#include <vector>

namespace tolvex::tracks {

// One per opening of a menu: the sources it already asked for.
using SharedMenuOpening = std::shared_ptr<remote::MenuOpening>;

using TrackMemo = framework::reactive::Memo<std::optional<Track>>;

// Row menu: "Add to NAME" per local playlist; pressing adds the menu track and toasts
// "tracks.added_to_playlist" when it was not in the playlist yet.
[[nodiscard]] framework::ui::Child local_playlist_entries(TrackMemo menu_track, order::TrackListKind shown);
// Row menu: "Add to NAME" per editable playlist of the menu track's source, when that source can take
// tracks into its playlists.
[[nodiscard]] framework::ui::Child source_playlist_entries(TrackMemo menu_track, SharedMenuOpening opening,
                                                           order::TrackListKind shown);

// The selection's tracks, read at the moment of the call.
using SelectedTracks = std::function<std::vector<Track>()>;

// Selection menu: the playlist's name per local playlist; pressing adds the selection and toasts
// "Added N tracks" (also with 0).
[[nodiscard]] framework::ui::Child selection_local_playlist_entries(SelectedTracks selected,
                                                                    order::TrackListKind shown);
// Selection menu: "Add to NAME" per editable playlist of each source that the selected tracks come from
// and that can take tracks, grouped by source in the order the sources first appear.
[[nodiscard]] framework::ui::Child selection_source_playlist_entries(SelectedTracks selected, SharedMenuOpening opening,
                                                                     order::TrackListKind shown);

}  // namespace tolvex::tracks
