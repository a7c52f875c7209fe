/*
 * Builds the page once, over a chain of derived values: the joined track list feeds the filtered
 * list and the count, and the filtered list feeds the notice. The text field and the tab strip are
 * handed the two signals at the head of that chain, so typing or choosing a tab reaches the rows
 * through the memos. One selection state is shared by the header's button and the track list.
 */
#include "pages/library/library_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "library/library_store.h"
#include "pages/frame/add_music.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/source_tabs.h"
#include "pages/frame/text_field.h"
#include "pages/library/library_items.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "radio/radio_store.h"
#include "radio/station_tracks.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"

#include <algorithm>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

// Wider where the language's placeholder needs it.
constexpr float FILTER_WIDTH_PX = 280.0f;

Element library_add_music() {
    return add_music_button(fw::i18n::tr("library.add_music"), kit::ButtonVariant::Brand, kit::ControlSize::Medium);
}

Element notice_view(LibraryNotice notice) {
    switch (notice) {
        case LibraryNotice::NoStations:
            return empty_state_view(kit::Icon::Radio, fw::i18n::tr("library.no_stations_title"),
                                    fw::i18n::tr("library.no_stations_body"), std::nullopt)
                .test_id(LIBRARY_NOTICE_TEST_ID);
        case LibraryNotice::NoMatches:
            return empty_state_view(kit::Icon::Search, fw::i18n::tr("library.no_matches_title"),
                                    fw::i18n::tr("library.no_matches_body"), std::nullopt)
                .test_id(LIBRARY_NOTICE_TEST_ID);
        case LibraryNotice::None:
            break;
    }
    // None has no view; the caller below returns before it would get here.
    return {};
}

}  // namespace

Element library_page() {
    const auto filter_text = rx::create_signal(std::string());
    const auto source = rx::create_signal(std::string(SOURCE_ALL));
    // The saved stations follow the library's own tracks (a station the library holds is listed once).
    const radio::RadioStore stations = radio::radio_store();
    // Both stores are read inside the memo, so a change in either one joins the lists again.
    const auto items = rx::create_memo(
        [stations] { return library_items(library::read_library(), radio::stations_to_tracks(stations.saved.get())); });
    // The filter text and the source are read here but not in the memo above, so typing narrows
    // the joined list without joining it again.
    const auto filtered = rx::create_memo([=] {
        return items.with(
            [&](const std::vector<Track>& all) { return library_filtered(all, filter_text.get(), source.get()); });
    });
    // Counts the unfiltered list, so a filter that hides every row neither changes the header's
    // number nor brings up the empty state.
    const auto count =
        rx::create_memo([=] { return items.with([](const std::vector<Track>& all) { return all.size(); }); });
    // Going from 5 tracks to 6 leaves this false; the choice of body below rests on this value and
    // not on the count.
    const auto is_empty = rx::create_memo([=] { return count.get() == 0; });
    // With no rows left and the radio source, a filter of spaces gives NoStations, while "jazz"
    // gives NoMatches.
    const auto notice = rx::create_memo([=] {
        const bool has_visible = filtered.with([](const std::vector<Track>& shown) { return !shown.empty(); });
        return library_notice(has_visible, source.get(), filter_text.get());
    });
    const tracks::SelectionState selection = tracks::selection_shortcuts(filtered);

    Element header = shell::header_column().child(
        shell::header_row(fw::i18n::tr("nav.library"), shell::SubtitleText([count] {
                              return fw::i18n::tr_count("library.count", static_cast<std::int64_t>(count.get()));
                          }),
                          {tracks::select_mode_button(selection), library_add_music()}));
    // The full-width maximum caps the field on a narrow page, where the wrapping row can move the
    // tabs below it.
    header.child(fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_LG_PX))
                     .child(text_field(filter_text, fw::i18n::tr("library.filter"), kit::Icon::Search)
                                .style(style()
                                           .width(std::max(FILTER_WIDTH_PX,
                                                           width_for_placeholder(fw::i18n::tr("library.filter"))))
                                           .max_width(Len(fw::ui::percent(100)))))
                     .child(tab_strip(library_tab_entries(), source)));

    tracks::TrackListOptions options;
    options.open_playlist = [](const std::string& id) { shell::navigate(shell::Route::playlist(id)); };
    auto body = fw::ui::show_when(
        [is_empty] { return is_empty.get(); },
        [] {
            return empty_state_view(kit::Icon::Library, fw::i18n::tr("library.empty_title"),
                                    fw::i18n::tr("library.empty_body"), library_add_music());
        },
        [filtered, notice, selection, options]() mutable {
            // The lambda is mutable because it completes its own copy of the options. The notice
            // is read inside a reactive child, so a change from None to NoMatches is handled there
            // and the list need not be built again.
            options.above_rows = [notice] {
                return fw::ui::reactive_child([notice]() -> fw::ui::Built {
                    const LibraryNotice shown = notice.get();
                    if (shown == LibraryNotice::None)
                        return {};
                    return notice_view(shown);
                });
            };
            // A zero basis and a zero minimum height let this box shrink to the room under the
            // header instead of growing to the height of its rows.
            return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
                .child(tracks::show_track_list(filtered, tracks::TrackListKind::library(), selection, options));
        });
    return shell::page_frame(header, body);
}

}  // namespace tolvex::pages
