/*
 * Builds a fixed-width card: a header with the tab strip and, beside it, the select-mode button,
 * over a body that is rebuilt when the chosen tab changes. One tab signal drives the strip, the
 * button and the body. The queue memo and the selection are made once for the panel and handed
 * down, while the lyrics memos are made inside the body's builder.
 */
#include "pages/now_playing/tabs_panel.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "lyrics/lyrics_lookup.h"
#include "order/queue_snapshot.h"
#include "pages/frame/kept_state.h"
#include "pages/frame/source_tabs.h"
#include "pages/now_playing/lyrics_panel.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/selection_state.h"
#include "pages/tracks/track_list.h"
#include "player/store/player_readers.h"

#include <optional>
#include <utility>
#include <vector>

namespace tolvex::pages {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float PANEL_MARGIN_Y_PX = 24.0f;
constexpr float CARD_ALPHA = 0.7f;

// The ids must be the constants that the header and the body compare the signal with. The titles
// are translated when the panel is built.
std::vector<TabEntry> now_playing_tab_entries() {
    return {{QUEUE_TAB, fw::i18n::tr("now_playing.queue"), kit::Icon::Queue},
            {LYRICS_TAB, fw::i18n::tr("now_playing.lyrics"), kit::Icon::NoteLines}};
}

// Reduces the queue to one flag that picks between the empty text and the list. Going from three
// songs to two leaves the flag false; removing the last one turns it true and swaps the list for
// the text.
Element queue_tab_content(reactive::Memo<std::vector<Track>> queue_tracks, tracks::SelectionState selection) {
    const auto is_empty = reactive::create_memo(
        [queue_tracks] { return queue_tracks.with([](const auto& all) { return all.empty(); }); });
    // A zero basis and a zero minimum height let this box take just the height left under the
    // header. Without the minimum, a flex item does not shrink below its content, so a long queue
    // would push past the card.
    return fw::ui::box(style().flex(1, 1, fw::ui::Len(0)).min_height(0))
        .child(fw::ui::show_when(
            [is_empty] { return is_empty.get(); },
            [] {
                return fw::ui::text(fw::i18n::tr("now_playing.queue_empty"))
                    .style(style().padding(20).font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground")))
                    .test_id(QUEUE_EMPTY_ID);
            },
            [queue_tracks, selection] {
                // The panel is a narrow column beside the artwork whatever the window's width: its rows never
                // give the title's room to an album column.
                return tracks::build_virtual_list(queue_tracks, tracks::TrackListKind::queue(), selection,
                                                  [] { return false; });
            }));
}

// Everything here derives from one memo of the playing track: its id directly, and the view kind
// by way of the lookup. It runs inside the body's builder.
Element lyrics_tab_content() {
    const lyrics::CurrentTrackMemo current_track = reactive::create_memo([] { return player::current_track(); });
    const auto current_id = reactive::create_memo([current_track] {
        const auto track = current_track.get();
        // With nothing playing the id is nullopt, which still makes a valid key for the child
        // below.
        return track ? std::optional<std::string>(track->id) : std::nullopt;
    });
    const LyricsLookupMemo lookup = lyrics::create_lyrics_lookup_memo(current_track);
    const auto kind = reactive::create_memo([lookup] { return lyrics_view_kind(lookup.get()); });
    // The child is keyed on kind and track id together. If song A gives way to song B and both
    // have the same kind, the kind alone would compare equal; the differing id is what makes the
    // panel be built anew.
    return fw::ui::box(style().flex(1, 1, fw::ui::Len(0)).min_height(0))
        .child(fw::ui::reactive_child<std::pair<LyricsViewKind, std::optional<std::string>>>(
            [kind, current_id] { return std::make_pair(kind.get(), current_id.get()); },
            [current_track, lookup](const std::pair<LyricsViewKind, std::optional<std::string>>& shown) {
                // Only the kind comes from the key; the track and the lookup are passed on as
                // memos.
                return fw::ui::Built(lyrics_panel(current_track, lookup, shown.first));
            }));
}

}  // namespace

reactive::Signal<std::string> now_playing_tab_signal() {
    return kept_state<reactive::Signal<std::string>>("now_playing.tab",
                                                     [] { return reactive::create_signal(std::string(QUEUE_TAB)); });
}

Element now_playing_tabs_panel(fw::ui::animation::AnimatedValue entrance) {
    const auto tab = now_playing_tab_signal();
    // The queue memo comes first because the selection is built on it. Both live outside the
    // body's builder, so a visit to the lyrics tab does not recreate the selection that the button
    // and the list share.
    const auto queue_tracks = reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    const tracks::SelectionState selection = tracks::selection_shortcuts(queue_tracks);

    Element header = fw::ui::box(style()
                                     .row()
                                     .items_center()
                                     .justify(fw::ui::layout::Justify::SpaceBetween)
                                     .gap(kit::SPACE_MD_PX)
                                     .padding_x(16)
                                     .padding_top(16)
                                     .padding_bottom(8))
                         .child(tab_strip(now_playing_tab_entries(), tab))
                         .child(fw::ui::show_when([tab] { return tab.get() == QUEUE_TAB; },
                                                  [selection] { return tracks::select_mode_button(selection); }));
    Element body = fw::ui::box(style().flex(1, 1, fw::ui::Len(0)).min_height(0))
                       .child(fw::ui::reactive_child<std::string>([tab] { return tab.get(); },
                                                                  [queue_tracks, selection](const std::string& chosen) {
                                                                      // Any id other than the lyrics one falls through to
                                                                      // the queue.
                                                                      if (chosen == LYRICS_TAB)
                                                                          return fw::ui::Built(lyrics_tab_content());
                                                                      return fw::ui::Built(
                                                                          queue_tab_content(queue_tracks, selection));
                                                                  }));
    // Refusing to shrink keeps the declared width when the surrounding row runs short. Clipping
    // the overflow keeps the rows inside the rounded corners.
    return fw::ui::box(style()
                           .width(NOW_PLAYING_PANEL_WIDTH_PX)
                           .shrink(0)
                           .margin_y(PANEL_MARGIN_Y_PX)
                           .border_width(1)
                           .overflow_hidden()
                           .radius(fw::ui::RadiusValue::theme("radius-xl", 16))
                           .background(fw::ui::token("card").alpha(CARD_ALPHA))
                           .border_colour(fw::ui::token("border")))
        .test_id(NOW_PLAYING_PANEL_ID)
        .animated(fw::ui::AnimatedProperty::Opacity, entrance)
        .child(header)
        .child(body);
}

}  // namespace tolvex::pages
