/*
 * Shows the state of a search as one view at a time: a notice, a spinner or the track list.
 * `search_view_state` reduces the query, source, liked mode, results and local scan to a kind and
 * a message, and the order of its tests decides which condition wins. `search_results_view` keeps
 * that outcome in a memo and builds the matching view. The rows are not part of the outcome: the
 * list reads them from the caller's memo, so the view's value stays the same when one list of
 * results follows another.
 */
#include "pages/search/search_results.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/motion_helpers.h"
#include "library/local_source.h"
#include "pages/frame/action_button.h"
#include "pages/frame/add_music.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/failure_notice.h"
#include "pages/tracks/track_list.h"
#include "plugins/links/pasted_link.h"
#include "plugins/source/plugin_table.h"
#include "shell/navigation.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using Kind = SearchView::Kind;
using namespace std::chrono_literals;

namespace {

// True for plain text or a blank query on the local source with liked mode off; a pasted link
// makes it false whatever source is chosen. The caller has to read the query tracked itself, as
// only the outcome of the link test arrives here.
bool is_local_mode(const SearchState& state, bool query_is_link) {
    return !query_is_link && !state.liked.get() &&
           state.source.with([](const std::string& s) { return s == LOCAL_SOURCE_ID; });
}

Element notice(kit::Icon icon, std::string title, std::string body, std::optional<Element> action = std::nullopt) {
    return empty_state_view(icon, std::move(title), std::move(body), std::move(action));
}

Element setup_notice(const SearchState& state) {
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(state.source.get_untracked());
    // A missing plug-in is one of the two reasons for showing this notice, so the title has to
    // manage with an empty name.
    const std::string name = plugin ? std::string(plugin->name()) : std::string();
    Element open = labelled_button(kit::ButtonVariant::Brand, kit::Icon::Puzzle, fw::i18n::tr("search.open_sources"),
                                   SEARCH_OPEN_SOURCES_TEST_ID);
    return notice(kit::Icon::Key, fw::i18n::tr("search.setup_title", {{"name", name}}),
                  fw::i18n::tr("search.setup_body"),
                  kit::on_press(open, [] { shell::navigate(shell::Route(shell::RouteKind::Sources)); }));
}

// A failed search is asked again as it stands: the same source, query and liked mode.
Element retry_search_button(const SearchState& state) {
    return large_retry_button(fw::i18n::tr("search.retry"), SEARCH_RETRY_TEST_ID, [state] { retry_search(state); });
}

// The height is fixed and `shrink(0)` keeps it in a tight column. A web search passes no text, the
// local scan passes a line saying what is going on.
Element spinner_block(std::optional<std::string> text) {
    Element block =
        fw::ui::box(style().height(200).center().gap(kit::SPACE_LG_PX).shrink(0)).test_id(SEARCH_SPINNER_TEST_ID);
    block.child(kit::loading_indicator(28));
    if (text)
        block.child(fw::ui::text(std::move(*text))
                        .style(style().font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground"))));
    return block;
}

Element looking_row() {
    Element row = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX)).test_id(SEARCH_LOOKING_TEST_ID);
    // The row is built anew whenever a scan begins, so the entrance plays once for each scan.
    kit::play_entrance(row, {.duration = 240ms, .from_y = 4.0f});
    return row.child(kit::loading_indicator(12))
        .child(fw::ui::text(fw::i18n::tr("search.local_looking"))
                   .style(style().font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground"))));
}

Element rescan_button() {
    // One string serves as both the visible text and the button's accessible label, so the two
    // cannot drift apart.
    const std::string label = fw::i18n::tr("search.local_rescan");
    Element button =
        kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Rounded)
            .style(style().padding_x(10))
            .test_id(SEARCH_RESCAN_TEST_ID)
            .label(label)
            .child(kit::icon_element(kit::Icon::Refresh, 14))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, [] { start_local_scan(); });
}

// The count follows the result list and the right-hand side follows the scan, independently of
// each other, so rows can already be counted while the scan is still running. The minimum height
// keeps the header at 28 px or more whichever of the two right-hand parts is showing.
Element local_header(rx::Memo<tracks::TrackRows> result_list) {
    const library::LocalScanStore store = library::local_found_signal();
    const rx::Signal<bool> scanning = store.scanning;
    return fw::ui::box(style()
                           .row()
                           .items_center()
                           .justify(fw::ui::layout::Justify::SpaceBetween)
                           .gap(kit::SPACE_LG_PX)
                           .min_height(28))
        .test_id(SEARCH_LOCAL_HEADER_TEST_ID)
        .child(fw::ui::text([result_list] {
                   // Reads the size inside `with`, which spares a copy of the rows for the sake of
                   // one number.
                   const auto n = result_list.with([](const tracks::TrackRows& list) { return list.size(); });
                   return fw::i18n::tr_count("search.local_count", static_cast<std::int64_t>(n));
               })
                   .style(style().font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground")))
                   .test_id(SEARCH_LOCAL_COUNT_TEST_ID))
        .child(fw::ui::show_when([scanning] { return scanning.get(); }, [] { return looking_row(); },
                                 [] { return rescan_button(); }));
}

}  // namespace

// Meant to be called inside a memo: the signals read here on the way to an answer are the ones
// that make it run again. The tests go from what prevents a search, through its progress, to what
// it found.
SearchView search_view_state(const SearchState& state) {
    const bool query_is_link =
        state.query.with([](const std::string& q) { return plugins::links::parse_pasted_link(q).has_value(); });
    // A pasted link skips the check of the chosen source unless liked mode is on. A link with
    // liked off is not checked, a link with liked on is, and ordinary text is checked in both
    // modes.
    const bool setup_applies = !query_is_link || state.liked.get();
    if (setup_applies) {
        const plugins::SourcePlugin* plugin =
            state.source.with([](const std::string& s) { return plugins::plugin_for_source(s); });
        // A source without a plug-in and one that is not ready lead to the same notice, and this
        // comes before the results are looked at, so results left from earlier do not show.
        if (plugin == nullptr || !plugin->ready())
            return {Kind::Setup, {}};
    }
    const SearchResults results = state.results.get();
    switch (results.kind) {
        case SearchResults::Kind::Idle:
            return {Kind::Idle, {}};
        case SearchResults::Kind::Loading:
            return {Kind::Searching, {}};
        case SearchResults::Kind::Failed:
            return {Kind::Failed, results.message};
        case SearchResults::Kind::Loaded:
            break;
    }
    // A loaded result without a value is treated like an empty list and goes on to the tests
    // below.
    if (results.value && !results.value->empty())
        return {Kind::Results, {}};
    // From here on nothing was found. For a web source, a link or liked mode that is final; a
    // local search still has to consider the scan.
    if (!is_local_mode(state, query_is_link))
        return {Kind::NoResults, {}};
    // An empty local list is no answer while files are still being looked for. The flag is read
    // tracked, so the end of the scan brings this function back to decide again. Matches found
    // earlier have already returned as results above, and then the header's looking row tells of
    // the scan.
    if (library::local_found_signal().scanning.get())
        return {Kind::Scanning, {}};
    // A blank local query lists everything, so an empty result means there is no music at all and
    // the view offers to add some. With no matches, "  " trims to empty and gives `LocalEmpty`,
    // while "abc" gives `NoResults`.
    const bool blank = state.query.with([](const std::string& q) { return plugins::links::trim_link_text(q).empty(); });
    return {blank ? Kind::LocalEmpty : Kind::NoResults, {}};
}

fw::ui::Child search_results_view(SearchState state, rx::Memo<tracks::TrackRows> result_list,
                                  tracks::SelectionState selection) {
    const auto view = rx::create_memo([state] { return search_view_state(state); });
    // Kept apart from the view, because it can change while the kind does not: going from local
    // results to web results stays at `Results`, yet the local header has to go.
    const auto local_mode = rx::create_memo([state] {
        const bool link =
            state.query.with([](const std::string& q) { return plugins::links::parse_pasted_link(q).has_value(); });
        return is_local_mode(state, link);
    });
    return fw::ui::reactive_child<SearchView>(
        [view] { return view.get(); },
        [state, result_list, selection, local_mode](const SearchView& shown) -> fw::ui::Built {
            // Each kind but `Results` returns its view from the switch; `Results` breaks out to
            // the list below. With no default case, a compiler can warn when a new kind is left
            // out.
            switch (shown.kind) {
                case Kind::Setup:
                    return setup_notice(state);
                case Kind::Idle:
                    return notice(kit::Icon::Search, fw::i18n::tr("search.idle_title"),
                                  fw::i18n::tr("search.idle_body"));
                case Kind::Searching:
                    return spinner_block(std::nullopt);
                case Kind::Scanning:
                    return spinner_block(fw::i18n::tr("search.local_scanning"));
                case Kind::Failed:
                    return notice(kit::Icon::Warning, fw::i18n::tr("search.failed"), shown.message,
                                  retry_search_button(state));
                case Kind::LocalEmpty:
                    return notice(kit::Icon::Folder, fw::i18n::tr("search.local_none_title"),
                                  fw::i18n::tr("search.local_none_body"),
                                  add_music_button(fw::i18n::tr("library.add_music"), kit::ButtonVariant::Brand,
                                                   kit::ControlSize::Medium));
                case Kind::NoResults:
                    return notice(kit::Icon::Search, fw::i18n::tr("search.none_title"),
                                  fw::i18n::tr("search.none_body"));
                case Kind::Results:
                    break;
            }
            tracks::TrackListOptions options;
            // The track list only reports the id of a playlist to open; turning it into a route
            // happens here.
            options.open_playlist = [](const std::string& id) { shell::navigate(shell::Route::playlist(id)); };
            // `min_height(0)` lets this column shrink to the space that is left, so a long list
            // has to fit into the area and does not stretch it. The list gets the memo itself and
            // not its present rows, so it can follow later results.
            return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0).gap(kit::SPACE_MD_PX))
                .child(fw::ui::show_when([local_mode] { return local_mode.get(); },
                                         [result_list] { return local_header(result_list); }))
                .child(tracks::show_track_list(result_list, tracks::TrackListKind::search(), selection, options));
        });
}

}  // namespace tolvex::pages
