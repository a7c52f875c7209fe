/*
 * Carries out what the selection bar's buttons ask for. Playing, queueing and saving share one
 * path: collect_selected_tracks turns the selected row ids into tracks, which then go to the
 * player or the library. Most removals work on the row ids themselves, and remove_selected_tracks
 * picks the right one from the list's kind. Reads of the selection go untracked, so running an
 * action subscribes nothing to it.
 */
#include "pages/tracks/selection_actions.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "history/history_store.h"
#include "kit/dialog/dialog_host.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "library/playlist_writers.h"
#include "order/queue_snapshot.h"
#include "order/reorder_actions.h"
#include "pages/tracks/row_actions.h"
#include "player/store/player_actions.h"
#include "player/store/queue_edit.h"
#include "remote/remote_edits.h"

#include <set>

namespace tolvex::tracks {

namespace reactive = framework::reactive;
using framework::i18n::tr;
using framework::i18n::tr_count;
using Tag = TrackListKind::Tag;

namespace {

void toast_success(std::string text) {
    kit::push_toast(kit::ToastKind::Success, std::move(text));
}

// The toast shows the number add_to_library returns, not the size of the vector, which has been
// moved from by then.
void save_tracks(std::vector<Track> tracks) {
    const std::size_t added = library::add_to_library(std::move(tracks));
    toast_success(tr_count("select.saved", static_cast<std::int64_t>(added)));
}

void clear_selected(const SelectionState& selection) {
    selection.selected.set({});
}

// Passes the ids exactly as the selection holds them, suffixes included, in whatever order the set
// yields them rather than in list order.
void remove_from_local_playlist(const std::string& playlist_id, const RowIdSet& ids) {
    const std::vector<std::string> list(ids.begin(), ids.end());
    library::remove_from_playlist(playlist_id, list);
}

// Turns row ids into queue positions, because the player removes by position. With rows a, b, c
// and a and c selected, the positions are 0 and 2. They are all gathered from one snapshot and
// removed in one call, so no removal shifts an index still to be used. An id missing from the
// snapshot adds no position.
void remove_from_queue_list(const RowIdSet& ids) {
    const auto snapshot = order::queue_tracks_snapshot_untracked();
    player::QueueSelection positions;
    for (std::size_t i = 0; i < snapshot.size(); ++i)
        if (ids.contains(snapshot[i].id))
            positions.insert(i);
    player::remove_from_queue(positions);
}

}  // namespace

std::vector<Track> collect_selected_tracks(const SelectionState& selection, const TrackListSource& list) {
    return reactive::untrack([&] {
        return selection.selected.with_untracked([&](const RowIdSet& ids) {
            std::vector<Track> chosen;
            list.for_each_untracked([&](const Track& track) {
                // The match uses the row's full id, and only the copy that is pushed gets its
                // suffix cut. Cutting first would miss selected ids that carry a suffix.
                if (ids.contains(track.id))
                    chosen.push_back(history::strip_id_suffix(track));
            });
            return chosen;
        });
    });
}

void play_selection(const TrackListContext& context) {
    player::play_tracks(collect_selected_tracks(context.selection, context.list), 0, std::nullopt);
}

void queue_selection(const TrackListContext& context) {
    player::enqueue_tracks(collect_selected_tracks(context.selection, context.list));
    toast_success(tr("select.queued"));
}

void save_selection_to_library(const TrackListContext& context) {
    save_tracks(collect_selected_tracks(context.selection, context.list));
}

void move_selection(const TrackListContext& context, int direction) {
    const TrackListSource list = context.list;
    // Hands over the order as a function, so the ids are read when the move asks for them. The
    // list source is copied into it, which frees it from the `context` reference.
    order::move_selected_tracks({context.kind, [list] { return list_ids_in_order(list); }, context.selection.selected},
                                direction);
}

// Takes the ids as an argument instead of reading the selection again, so the tracks removed are
// the ones the dialog counted, even if the selection has changed since.
void remove_selection_from_library(const RowIdSet& ids, const SelectionState& selection) {
    const std::vector<std::string> list(ids.begin(), ids.end());
    remove_tracks_from_library(list);
    clear_selected(selection);
}

void remove_selected_tracks(const TrackListContext& context) {
    reactive::untrack([&] {
        // A copy, not a reference into the signal: clear_selected empties the signal below, and
        // the dialog's action needs the ids after this function has returned. `selection` is
        // copied for that second reason too.
        const RowIdSet ids = context.selection.selected.get_untracked();
        const SelectionState selection = context.selection;
        const TrackListKind& kind = context.kind;
        switch (kind.tag) {
            case Tag::Library: {
                // Counts every selected id, shown or not, to match what the removal takes. With
                // five ids selected and three of them shown, the bar reads 3 and this title says
                // 5.
                const auto count = static_cast<std::int64_t>(ids.size());
                kit::open_dialog(
                    kit::dialog_request(tr_count("select.remove_title", count), tr("select.remove_body"),
                                        tr("tracks.remove_from_library"), kit::ConfirmLook::Destructive,
                                        [ids, selection] { remove_selection_from_library(ids, selection); }));
                // Nothing is cleared on this path; only the confirm action empties the selection,
                // so a dismissed dialog leaves it as it was.
                return;
            }
            case Tag::Search:
                // Saving takes no row out of the list, so the selection is kept.
                save_tracks(collect_selected_tracks(selection, context.list));
                return;
            case Tag::Playlist:
                remove_from_local_playlist(kind.id, ids);
                clear_selected(selection);
                return;
            case Tag::Queue:
                remove_from_queue_list(ids);
                clear_selected(selection);
                return;
            case Tag::Remote:
                if (!kind.editable) {
                    save_tracks(collect_selected_tracks(selection, context.list));
                    return;
                }
                // The remote edit gets tracks with their suffixes cut, not row ids. They must be
                // collected before the selection is cleared, or there would be none.
                remote::remove_from_remote_playlist(kind.source, kind.id,
                                                    collect_selected_tracks(selection, context.list));
                clear_selected(selection);
                return;
            case Tag::History:
                remove_history_plays(ids);
                clear_selected(selection);
                return;
        }
    });
}

void new_playlist_from_selection(const TrackListContext& context) {
    const std::string id = library::create_playlist(tr("playlists.untitled"));
    (void)library::add_to_playlist(id, collect_selected_tracks(context.selection, context.list));
    // The callback is optional: without it the playlist is still created and filled, and the page
    // stays where it is.
    if (context.options.open_playlist)
        context.options.open_playlist(id);
}

}  // namespace tolvex::tracks
