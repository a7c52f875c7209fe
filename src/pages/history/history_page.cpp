/*
 * Assembles the history page around one history view, whose signals and derived values are shared
 * by all its parts. The filter field and the source tabs write the view's search text and source
 * filter; the track list shows the view's rows, and a memo built here derives the played playlists
 * from the same two filters. The selection is made from the very rows the list shows, and the
 * header's toggle, the list and the clear dialog all receive it. Refresh and Clear act on the
 * history store rather than on the page.
 */
#include "pages/history/history_page.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "history/history_store.h"
#include "history/history_sync.h"
#include "history/history_view.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/dialog/dialog_host.h"
#include "library/library_store.h"
#include "pages/frame/action_button.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/source_tabs.h"
#include "pages/frame/text_field.h"
#include "pages/history/played_section.h"
#include "pages/tracks/select_mode_button.h"
#include "pages/tracks/track_list.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"

#include <algorithm>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

// Wider where the language's placeholder needs it.
constexpr float FILTER_WIDTH_PX = 280.0f;

// The dialog's closure keeps its own copy of the selection handles, since the dialog is not tied
// to the page that opened it.
void ask_to_clear(const tracks::SelectionState& selection) {
    kit::open_dialog(kit::dialog_request(fw::i18n::tr("history.clear_title"), fw::i18n::tr("history.clear_body"),
                                         fw::i18n::tr("history.clear"), kit::ConfirmLook::Destructive, [selection] {
                                             // The dialog may outlive the page; its selection goes with it.
                                             if (selection.mode.is_alive())
                                                 tracks::leave_selection_mode(selection);
                                             // Outside the test above, so a confirmed clear takes
                                             // effect even when the page has gone in the meantime.
                                             history::clear_history();
                                         }));
}

// Gives the translated count alone, or during a sync the count, a middle dot between spaces and
// the syncing text.
std::string count_line(std::uint64_t count, bool syncing) {
    std::string line = fw::i18n::tr_count("history.count", static_cast<std::int64_t>(count));
    if (syncing) {
        line += " \u00b7 ";
        line += fw::i18n::tr("history.syncing");
    }
    return line;
}

}  // namespace

Element history_page() {
    const history::HistoryView view = history::make_history_view();
    const tracks::SelectionState selection = tracks::selection_shortcuts(view.history_row_tracks);

    // The disabled state is a closure, so it follows the running sync: the button is off while a
    // refresh is under way.
    Element refresh = kit::on_press(page_action_button(kit::Icon::Refresh, fw::i18n::tr("history.refresh"))
                                        .test_id(HISTORY_REFRESH_TEST_ID)
                                        .disabled([] { return history::history_refreshing(); }),
                                    [] { history::sync_history(history::SyncMode::Forced); });
    // Single handles are copied out of the view, here and below, so each closure captures just
    // what it reads.
    const auto is_empty = view.history_is_empty;
    Element clear = kit::on_press(page_action_button(kit::Icon::Trash, fw::i18n::tr("history.clear"))
                                      .test_id(HISTORY_CLEAR_TEST_ID)
                                      .disabled([is_empty] { return is_empty.get(); }),
                                  [selection] { ask_to_clear(selection); });
    const auto count = view.history_play_count;
    // The subtitle reads both the play count and the refreshing state inside its closure, so a
    // change of either one rewrites the line.
    Element header = shell::header_column().child(shell::header_row(
        fw::i18n::tr("nav.history"),
        shell::SubtitleText([count] { return count_line(count.get(), history::history_refreshing()); }),
        {tracks::select_mode_button(selection), refresh, clear}));
    // The width is the larger of 280 px and what the placeholder needs: a need of 240 gives 280, a
    // need of 310 gives 310. The 100 % limit keeps the field inside a row narrower than that.
    header.child(fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_LG_PX))
                     .child(text_field(view.search_text, fw::i18n::tr("history.filter"), kit::Icon::Search)
                                .style(style()
                                           .width(std::max(FILTER_WIDTH_PX,
                                                           width_for_placeholder(fw::i18n::tr("history.filter"))))
                                           .max_width(Len(fw::ui::percent(100)))))
                     .child(tab_strip(history_tab_entries(), view.source_filter)));

    tracks::TrackListOptions options;
    options.open_playlist = [](const std::string& id) { shell::navigate(shell::Route::playlist(id)); };
    const auto rows = view.history_row_tracks;
    const auto search = view.search_text;
    const auto filter = view.source_filter;
    // Reads the search text, the source filter and the plays, so a change to any of them
    // recomputes the entries. The two strings are locals because playlists_played takes views into
    // them, and they must live until it returns. The entries it gives back are copies, so nothing
    // refers to the store's plays afterwards.
    const auto played = fw::reactive::create_memo([search, filter] {
        const std::string search_text = search.get();
        const std::string source_filter = filter.get();
        return history::use_history().plays.with([&](const std::vector<Play>& plays) {
            return playlists_played(plays, search_text, source_filter,
                                    [](const std::string& id) -> std::optional<std::string> {
                                        // A playlist the library does not find gives no name,
                                        // which makes playlists_played drop its entry.
                                        const auto playlist = library::find_playlist(id);
                                        return playlist ? std::optional<std::string>(playlist->name) : std::nullopt;
                                    });
        });
    });
    // Uses the same flag that disables Clear to choose between the empty message and the track
    // list.
    auto list = fw::ui::show_when([is_empty] { return is_empty.get(); },
                                  [] {
                                      return empty_state_view(kit::Icon::History, fw::i18n::tr("history.empty_title"),
                                                              fw::i18n::tr("history.empty_body"), std::nullopt);
                                  },
                                  [rows, selection, options] {
                                      return tracks::show_track_list(rows, tracks::TrackListKind::history(), selection,
                                                                     options);
                                  });
    // The body takes the height left under the header, and the zero minimum lets it become shorter
    // than its content. The playlists section is shown only while the memo has entries, so a
    // filter that leaves none removes its heading too.
    Element body =
        fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
            .child(fw::ui::show_when([played] { return played.with([](const auto& all) { return !all.empty(); }); },
                                     [played] { return played_playlists_section(played); }))
            .child(list);
    return shell::page_frame(header, body);
}

}  // namespace tolvex::pages
