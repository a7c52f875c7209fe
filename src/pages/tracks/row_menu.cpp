/*
 * Builds the button at the end of a track row and the function that fills its menu. The fill
 * function turns the list's kind into entries and wraps their actions so that the track is looked
 * up at the press. Two memos feed the entries: the row's own track, and one derived from it with
 * the row suffix cut. The kind and the playlist callback are copied when the row is built, so
 * afterwards only the tracks vary.
 */
#include "pages/tracks/row_menu.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "history/history_store.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "library/playlist_writers.h"
#include "pages/tracks/add_to_entries.h"
#include "pages/tracks/row_actions.h"
#include "remote/remote_edits.h"

#include <utility>
#include <vector>

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::i18n::tr;
using fw::ui::Child;
using fw::ui::Element;
using fw::ui::style;
using Tag = TrackListKind::Tag;

namespace {

constexpr float TRIGGER_PX = 30.0f;
constexpr float TRIGGER_ICON_PX = 16.0f;
// Resting strength only: hovering the row and keyboard focus each raise it to 1.0 in
// row_menu_trigger.
constexpr float TRIGGER_RESTING_OPACITY = 0.55f;
constexpr float TRIGGER_FADE_MS = 120.0f;

using TrackMemo = reactive::Memo<std::optional<Track>>;

// An entry that hands the track, read at the press, to `action`; no track does nothing.
Element track_menu_item(kit::Icon icon, std::string label, TrackMemo track, std::function<void(Track)> action) {
    return menu_item(icon, std::move(label), [track, action = std::move(action)] {
        // Read at the press, because the row may have been reused for another track since the
        // entry was built. Untracked, since a press handler has nothing to run again.
        auto value = track.get_untracked();
        if (value)
            action(std::move(*value));
    });
}

// The entries that close the menu. Both memos are needed: a history row with the id x, U+0001, 7
// is removed by that whole id but saved to the library as x. Removing by the cut id could not tell
// two plays of one track apart.
std::vector<Element> kind_entries(const TrackListKind& kind, TrackMemo menu_track, TrackMemo row_track) {
    // A function and not a ready element, so the entry is built and its label translated only for
    // the kinds that show it.
    const auto save = [menu_track] {
        return track_menu_item(kit::Icon::Heart, tr("tracks.save_to_library"), menu_track,
                               [](Track track) { save_track_to_library(std::move(track)); });
    };
    switch (kind.tag) {
        case Tag::Library:
            return {track_menu_item(kit::Icon::Trash, tr("tracks.remove_from_library"), menu_track, [](Track track) {
                // The call takes a range of ids, so the single id goes into a one-element array.
                const std::string ids[] = {track.id};
                remove_tracks_from_library(ids);
            })};
        case Tag::Search:
            return {save()};
        case Tag::Playlist: {
            // Copied into the handlers by value: they run at a press, after this call and its
            // reference to the kind have ended.
            const std::string id = kind.id;
            // The last argument is the step in the playlist's order: -1 is one place towards the
            // start, +1 one place towards the end.
            return {track_menu_item(kit::Icon::ChevronUp, tr("tracks.move_up"), menu_track,
                                    [id](Track track) { library::move_in_playlist(id, track.id, -1); }),
                    track_menu_item(kit::Icon::ChevronDown, tr("tracks.move_down"), menu_track,
                                    [id](Track track) { library::move_in_playlist(id, track.id, +1); }),
                    track_menu_item(kit::Icon::Trash, tr("tracks.remove_from_playlist"), menu_track, [id](Track track) {
                        const std::string ids[] = {track.id};
                        library::remove_from_playlist(id, ids);
                    })};
        }
        case Tag::Queue:
            return {track_menu_item(kit::Icon::Trash, tr("now_playing.remove"), row_track,
                                    [](Track track) { remove_row_from_queue(track.id); })};
        case Tag::Remote: {
            // Without the right to change the playlist, saving is the one entry left, as for a
            // search result.
            if (!kind.editable)
                return {save()};
            const std::string source = kind.source;
            const std::string id = kind.id;
            return {save(), track_menu_item(kit::Icon::Trash, tr("tracks.remove_from_playlist"), menu_track,
                                            [source, id](Track track) {
                                                // Filled with push_back because a braced list would
                                                // copy the track instead of moving it.
                                                std::vector<Track> one;
                                                one.push_back(std::move(track));
                                                remote::remove_from_remote_playlist(source, id, std::move(one));
                                            })};
        }
        case Tag::History:
            return {save(), track_menu_item(kit::Icon::Trash, tr("history.remove"), row_track,
                                            [](Track track) { remove_history_plays({track.id}); })};
    }
    // Reached only by a tag outside the cases above; the menu then ends with an empty group.
    return {};
}

}  // namespace

TrackMemo menu_track_memo(TrackMemo row_track) {
    return reactive::create_memo([row_track]() -> std::optional<Track> {
        // A tracked read, so the memo follows the row when it is reused for another position.
        auto track = row_track.get();
        if (!track)
            return std::nullopt;
        return history::strip_id_suffix(std::move(*track));
    });
}

// The group hover style answers to the row and the plain hover style to the button, so the accent
// background appears only under the pointer. The 16 px icon is centred in 30 px, which leaves 7 px
// on each side that still takes the press.
Element row_menu_trigger() {
    return fw::ui::box(style()
                           .size(TRIGGER_PX, TRIGGER_PX)
                           .shrink(0)
                           .pill()
                           .center()
                           .cursor(fw::ui::Cursor::Pointer)
                           .opacity(TRIGGER_RESTING_OPACITY)
                           .transition(kit::entrance_transition("all", TRIGGER_FADE_MS))
                           .group_hover(style().opacity(1.0f))
                           .hover(style().background(fw::ui::token("hover", "accent")))
                           // Tab reaches it: it shows where the focus is, at full strength.
                           .focus_visible(style().opacity(1.0f).outline(2, fw::ui::token("ring"))))
        .test_id("row-more")
        .role(fw::ui::Role::Button)
        .label(tr("tracks.more"))
        .child(kit::icon_element(kit::Icon::More, TRIGGER_ICON_PX));
}

MenuContent row_menu_content(TrackMemo row_track, const SharedTrackListContext& context) {
    // Made once, outside the returned function, so that repeated openings share one memo instead
    // of each adding another.
    const TrackMemo menu_track = menu_track_memo(row_track);
    const TrackListKind kind = context->kind;
    const auto open_playlist = context->options.open_playlist;
    // The body runs when the menu asks for its content, so labels are translated then and not when
    // the row is built. The order of the calls is the order on screen.
    return [menu_track, row_track, kind, open_playlist]() -> std::vector<Child> {
        // A new opening: the web source's playlists may be asked for once more.
        const auto opening = std::make_shared<remote::MenuOpening>();
        std::vector<Child> content;
        content.emplace_back(track_menu_item(kit::Icon::Play, tr("tracks.play_next"), menu_track,
                                             [](Track track) { play_track_now(std::move(track)); }));
        content.emplace_back(track_menu_item(kit::Icon::Queue, tr("tracks.add_to_queue"), menu_track,
                                             [](Track track) { add_track_to_queue(std::move(track)); }));
        content.emplace_back(menu_separator());
        content.push_back(local_playlist_entries(menu_track, kind));
        content.push_back(source_playlist_entries(menu_track, opening, kind));
        content.emplace_back(
            track_menu_item(kit::Icon::Plus, tr("tracks.new_playlist_with"), menu_track,
                            [open_playlist](Track track) { (void)new_playlist_with_track(track, open_playlist); }));
        content.emplace_back(menu_separator());
        auto own = kind_entries(kind, menu_track, row_track);
        // A lone entry, as for the library, search and the queue, goes in directly. Several are
        // wrapped in one group: three for a local playlist, two for the history or a web playlist
        // that may be changed.
        if (own.size() == 1)
            content.emplace_back(own.front());
        else
            content.emplace_back(menu_group(std::move(own)));
        return content;
    };
}

Element track_row_menu(TrackMemo row_track, const SharedTrackListContext& context) {
    return present_menu(row_menu_trigger(), row_menu_content(row_track, context));
}

}  // namespace tolvex::tracks
