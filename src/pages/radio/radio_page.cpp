/*
 * Builds the radio page: a header with the view switch and search field, over a body that shows
 * either the explore view or the saved stations. In the explore view one memo decides what is
 * listed: the search text goes first, then the selected country, then the stations in the settled
 * map area. The heading, the list and the map panel all draw on that memo, so they agree on what
 * is shown. Presses write to the shared directory state, and the memos and reactive children carry
 * the change back to the screen.
 */
#include "pages/radio/radio_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "kit/choice/choice_control.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/motion_helpers.h"
#include "library/unicode_text.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/failure_notice.h"
#include "pages/frame/text_field.h"
#include "pages/radio/map_motion.h"
#include "pages/radio/map_panel.h"
#include "pages/radio/station_rows.h"
#include "radio/radio_store.h"
#include "radio/world_map.h"
#include "shell/page_frame.h"
#include "shell/sidebar_collapse.h"
#include "shell/width_class.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <variant>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using namespace std::chrono_literals;

namespace {

constexpr float SEARCH_MAX_WIDTH_PX = 560.0f;
constexpr float NARROW_MAP_HEIGHT_PX = 320.0f;
constexpr float RESULTS_COLUMN_WIDTH_PX = 360.0f;

enum class ListKind : std::uint8_t { Search, Country, Located };

// What the explore list shows: its kind, the load state behind it (none for the map table) and the list.
struct ListSource {
    ListKind kind = ListKind::Located;
    // Filled for Search and Country; for Located it keeps its default, and map_state and located
    // are filled instead.
    radio::StationsState state;
    radio::MapStationsState map_state;
    radio::StationList located;

    bool operator==(const ListSource&) const = default;
};

Element list_loading_view() {
    return fw::ui::box(style().padding_top(48).items_center()).child(kit::loading_indicator(26));
}

Element list_failure_view(std::string message, std::function<void()> retry) {
    return empty_state_view(kit::Icon::Warning, fw::i18n::tr("radio.failed"), std::move(message),
                            large_retry_button(fw::i18n::tr("radio.retry"), RADIO_RETRY_TEST_ID, std::move(retry)));
}

Element stations_block(RadioDirectoryState state, radio::StationList stations) {
    // The station list view takes a memo, but this one reads no signal, so its list stays fixed. A
    // change of source builds a new block.
    const auto memo = rx::create_memo([stations = std::move(stations)] { return stations; });
    return station_list_view(state, memo);
}

// For a search or a country the order of the tests matters: failed, then not loaded, then empty,
// then the rows. The value is read only once the state is known to be loaded.
Element list_block(RadioDirectoryState state, const ListSource& source) {
    switch (source.kind) {
        case ListKind::Search:
        case ListKind::Country: {
            const bool search = source.kind == ListKind::Search;
            if (source.state.is_failed())
                return list_failure_view(source.state.message, [state, search] {
                    // The closure holds the flag by value because the source is a reference that
                    // may be gone by the time the button is pressed. Selecting the current country
                    // again restarts its fetch.
                    if (search)
                        retry_radio_search(state);
                    else
                        select_country(state, state.country.get_untracked());
                });
            // Idle counts as loading too, so text that has been typed but not yet picked up by the
            // search does not show as "nothing found".
            if (!source.state.is_loaded())
                return list_loading_view();
            if (source.state.value->empty())
                return search ? empty_state_view(kit::Icon::Radio, fw::i18n::tr("radio.none_title"),
                                                 fw::i18n::tr("radio.none_body"), std::nullopt)
                              : empty_state_view(kit::Icon::Radio, fw::i18n::tr("radio.country_empty_title"),
                                                 fw::i18n::tr("radio.country_empty_body"), std::nullopt);
            return stations_block(state, *source.state.value);
        }
        case ListKind::Located:
            // Rows come before the load state, so stations already in the table are listed even
            // while the map's load is running or after it failed.
            if (!source.located.empty())
                return stations_block(state, source.located);
            if (source.map_state.is_failed())
                return list_failure_view(source.map_state.message, [] { start_radio_loads(); });
            // The load is done but no station lies in the visible area, which is a different
            // message from a failure.
            if (source.map_state.is_loaded())
                return empty_state_view(kit::Icon::Globe, fw::i18n::tr("radio.area_empty_title"),
                                        fw::i18n::tr("radio.area_empty_body"), std::nullopt);
            return list_loading_view();
    }
    // The cases above all return; this covers a value outside the enum.
    return list_loading_view();
}

std::string results_title_text(const RadioDirectoryState& state, const ListSource& source) {
    switch (source.kind) {
        case ListKind::Search:
            // The trimmed text is what the search sends, so typing " jazz " gives a title with
            // "jazz".
            return fw::i18n::tr("radio.results",
                                {{"query", std::string(library::trim_white_space(state.query.get()))}});
        case ListKind::Country:
            return country_chip_label(state.country.get());
        case ListKind::Located:
            break;
    }
    return fw::i18n::tr("radio.on_map");
}

std::string results_status_text(const ListSource& source, const radio::CountriesState& countries,
                                std::string_view code) {
    const auto count_text = [](std::size_t count) {
        return fw::i18n::tr_count("radio.count", static_cast<std::int64_t>(count));
    };
    switch (source.kind) {
        case ListKind::Search:
            return source.state.is_loaded() ? count_text(source.state.value->size()) : std::string();
        // The number comes from the countries table, not from the fetched list, so it can show
        // before the country's stations arrive. It stays blank until the table is loaded.
        case ListKind::Country: {
            if (!countries.is_loaded())
                return {};
            const auto found = countries.value->find(std::string(code));
            // A code missing from a loaded table counts as 0.
            return count_text(found == countries.value->end() ? 0 : found->second);
        }
        case ListKind::Located:
            break;
    }
    return fw::i18n::tr("radio.on_map_hint");
}

// The texts read the source themselves, so the heading is built once and updates in place. The
// leave button follows the kind and not the selected country: a search hides it while the country
// stays selected, and clearing the text brings both back.
Element results_heading(RadioDirectoryState state, rx::Memo<ListSource> source) {
    const radio::RadioStore store = radio::radio_store();
    Element leave = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Rounded)
                        .style(style().width(28).padding(0).shrink(0))
                        .label(fw::i18n::tr("radio.leave_country"))
                        .test_id(RADIO_LEAVE_COUNTRY_TEST_ID)
                        .child(kit::icon_element(kit::Icon::Close, 14));
    return fw::ui::box(
               style().row().items_center().gap(kit::SPACE_MD_PX).padding_x(16).padding_top(16).padding_bottom(8))
        .child(
            fw::ui::box(style().flex(1, 1, Len(0)).min_width(0).gap(kit::SPACE_2XS_PX))
                .child(fw::ui::text([state, source] { return results_title_text(state, source.get()); })
                           .style(style().font_size(kit::TEXT_2XL_PX).font_weight(700).one_line())
                           .test_id(RADIO_RESULTS_TITLE_TEST_ID))
                .child(
                    fw::ui::text([state, source, store] {
                        return results_status_text(source.get(), store.countries.get(),
                                                   state.country.get().value_or(std::string()));
                    })
                        .style(
                            style().font_size(kit::TEXT_XS_PX).line_clamp(2).colour(fw::ui::token("muted-foreground")))
                        .test_id(RADIO_RESULTS_STATUS_TEST_ID)))
        .child(fw::ui::show_when(
            [source] { return source.get().kind == ListKind::Country; },
            [state, leave] { return kit::on_press(leave, [state] { select_country(state, std::nullopt); }); }));
}

// The content area is the window less the sidebar (none below the narrow width).
bool wide_explore_layout() {
    const float window = shell::window_width();
    // Without this test a width that is not a number would fail the last comparison and give the
    // narrow layout.
    if (std::isnan(window))
        return true;
    const float sidebar =
        window < shell::NARROW_BELOW_PX
            ? 0.0f
            : (shell::is_sidebar_collapsed() ? shell::SIDEBAR_COLLAPSED_PX : shell::SIDEBAR_EXPANDED_PX);
    // The comparison is strict, so content exactly at the threshold is still stacked.
    return window - sidebar > EXPLORE_WIDE_FROM_PX;
}

Element explore_view(RadioDirectoryState state) {
    const radio::RadioStore store = radio::radio_store();
    // The layout changes through style conditions on this memo, so crossing the threshold restyles
    // the map and the column without building them again.
    const auto wide = rx::create_memo([] { return wide_explore_layout(); });
    const auto source = rx::create_memo([state, store] {
        ListSource shown;
        // Each branch reads just the signals it needs. During a search the settled view is not
        // read, so moving the map does not recompute the list; with both text and a country set,
        // the search wins.
        if (!library::is_blank(state.query.get())) {
            shown.kind = ListKind::Search;
            shown.state = state.results.get();
        } else if (state.country.get()) {
            shown.kind = ListKind::Country;
            shown.state = state.country_stations.get();
        } else {
            shown.kind = ListKind::Located;
            shown.map_state = store.map_stations.get();
            // The settled view is used because the live one changes during a drag or a flight, and
            // the table would be filtered and sorted again at each step.
            const radio::MapView view = state.settled_view.get();
            shown.located =
                store.located.with([&](const radio::StationTable& table) { return area_list(table, view); });
        }
        return shown;
    });
    // The stations handed to the map panel. The list is empty while a search or a country is
    // loading or has failed, so the previous stations do not linger there.
    const auto shown = rx::create_memo([source] {
        return source.with([](const ListSource& from) -> radio::StationList {
            if (from.kind == ListKind::Located)
                return from.located;
            return from.state.is_loaded() ? *from.state.value : radio::StationList();
        });
    });
    // True in the same cases as the Search and Country kinds, but read straight from the two
    // signals, so loads and map moves do not rerun it.
    const auto narrowed =
        rx::create_memo([state] { return !library::is_blank(state.query.get()) || state.country.get().has_value(); });
    Element map = radio_map_panel(state, shown, narrowed);
    // The basis runs along the parent's direction: stacked, it is a fixed height of 320 px for the
    // map and the column takes what is left; in a row, the column gets a fixed width of 360 px
    // instead.
    map.style(style().when([wide] { return !wide.get(); }, style().flex(0, 0, Len(NARROW_MAP_HEIGHT_PX))));
    Element column =
        fw::ui::box(style()
                        .flex(1, 1, Len(0))
                        .min_height(0)
                        .min_width(0)
                        .overflow_hidden()
                        .when([wide] { return wide.get(); }, style().flex(0, 0, Len(RESULTS_COLUMN_WIDTH_PX))))
            .test_id(RADIO_RESULTS_COLUMN_TEST_ID)
            .child(results_heading(state, source))
            .child(fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
                       .test_id(RADIO_LIST_AREA_TEST_ID)
                       .child(fw::ui::reactive_child([state, source]() -> fw::ui::Built {
                           const ListSource shown = source.get();
                           // The source alone is tracked. Signals read while the list is being
                           // built would otherwise rebuild the whole list on each change.
                           return rx::untrack([&] { return list_block(state, shown); });
                       })));
    // Played on the column, which is built once per explore view, so new results replace the list
    // inside it without a second entrance.
    kit::play_entrance(column, {.duration = 360ms, .from_y = 8.0f});
    return fw::ui::box(style()
                           .flex(1, 1, Len(0))
                           .min_height(0)
                           .gap(kit::SPACE_XL_PX)
                           .when([wide] { return wide.get(); }, style().row()))
        .test_id(RADIO_EXPLORE_TEST_ID)
        .child(map)
        .child(column);
}

Element saved_view(RadioDirectoryState state) {
    const radio::RadioStore store = radio::radio_store();
    const auto saved = rx::create_memo([store] { return store.saved.get(); });
    // The view swaps on this flag and not on the list itself. Going from one saved station to two
    // leaves it unchanged, so the list stays in place and its entrance is not replayed; removing
    // the last one brings the empty view.
    const auto is_empty =
        rx::create_memo([saved] { return saved.with([](const auto& list) { return list.empty(); }); });
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
        .child(fw::ui::show_when(
            [is_empty] { return !is_empty.get(); },
            [state, saved] {
                Element list = fw::ui::box(style().flex(1, 1, Len(0)).min_height(0).overflow_hidden())
                                   .child(station_list_view(state, saved));
                kit::play_entrance(list, {.duration = 360ms, .from_y = 8.0f});
                return list;
            },
            [state] {
                Element button =
                    kit::button_style(kit::ButtonVariant::Brand, kit::ControlSize::Large, kit::ControlShape::Rounded)
                        .style(style().padding_x(14))
                        .test_id(RADIO_SHOW_EXPLORE_TEST_ID)
                        .child(kit::icon_element(kit::Icon::Globe, 16))
                        .child(kit::text_element(fw::i18n::tr("radio.explore"))
                                   .style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
                return empty_state_view(kit::Icon::Heart, fw::i18n::tr("radio.saved_empty_title"),
                                        fw::i18n::tr("radio.saved_empty_body"),
                                        kit::on_press(button, [state] { state.show_saved.set(false); }));
            }));
}

Element view_switch(RadioDirectoryState state) {
    std::vector<kit::ChoiceOption> options{
        kit::choice_option([] { return fw::i18n::tr("radio.explore"); }, kit::Icon::Globe, 0),
        kit::choice_option([] { return fw::i18n::tr("radio.saved"); }, kit::Icon::Heart, 1),
    };
    // The option values must match both closures: 0 is explore (show_saved false) and 1 is saved
    // (show_saved true).
    return kit::choice_control(
        std::move(options), [state] { return state.show_saved.get() ? 1u : 0u; },
        [state](std::uint32_t value) { state.show_saved.set(value == 1); });
}

}  // namespace

// Gives the stations inside the visible map rectangle, most clicked first, cut to AREA_LIST_LIMIT.
// The result holds copies, so it does not depend on the table afterwards.
radio::StationList area_list(const radio::StationTable& table, const radio::MapView& view) {
    const radio::MapBounds rect = radio::visible_map_rect(view);
    // Pointers into the table spare copying stations that the limit will drop. They stay valid
    // because the table is not changed during this call.
    std::vector<const radio::Station*> order;
    for (const auto& [uuid, station] : table) {
        if (!station.geo)
            continue;
        // The rectangle is in map coordinates and the station in degrees, so the position is
        // projected before comparing. A station exactly on an edge counts as inside.
        const radio::MapPoint at = radio::project_lon_lat(station.geo->lon, station.geo->lat);
        if (rect.min_x <= at.x && at.x <= rect.max_x && rect.min_y <= at.y && at.y <= rect.max_y)
            order.push_back(&station);
    }
    // More clicks first, then name: B with 90, A with 90 and C with 120 become C, A, B. Being
    // stable, the sort leaves stations equal in both in table order. It runs before the cut, so
    // the least clicked are the ones dropped.
    std::ranges::stable_sort(order, [](const radio::Station* a, const radio::Station* b) {
        return a->clicks != b->clicks ? a->clicks > b->clicks : a->name < b->name;
    });
    const std::size_t kept = std::min(order.size(), AREA_LIST_LIMIT);
    radio::StationList list;
    list.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i)
        list.push_back(*order[i]);
    return list;
}

Element radio_page() {
    const RadioDirectoryState state = use_radio_directory();
    // Runs at each build of the page, so a load that failed on an earlier visit is tried again
    // here. The effects made next belong to the page and not to the explore view, so switching to
    // the saved stations does not drop a search on its way.
    start_radio_loads();
    (void)radio_search_effect(state);
    (void)settle_map_view_effect(state);
    (void)area_stations_effect(state);

    // On a wide window the switch stands at the title row's end; on a narrow one it takes a line of its own
    // below the title, across the page, as the choice control does there (beside the title it would be
    // squeezed to its labels' ellipses).
    Element wide_switch = fw::ui::box().child(
        fw::ui::show_when([] { return shell::is_not_narrow(); }, [state] { return view_switch(state); }));
    Element header = shell::header_column().child(shell::header_row(
        fw::i18n::tr("nav.radio"), shell::SubtitleText([] { return fw::i18n::tr("radio.subtitle"); }), {wide_switch}));
    header.child(fw::ui::show_when([] { return shell::is_narrow(); }, [state] { return view_switch(state); }));
    // Hiding the field in the saved view leaves the query signal alone, so the text and its
    // results are there again on switching back.
    header.child(fw::ui::show_when(
        [state] { return !state.show_saved.get(); },
        [state] {
            // The field is 560 px wide but capped at its parent's width, so in a 400 px column it
            // is 400 px.
            return text_field(state.query, fw::i18n::tr("radio.search_placeholder"), kit::Icon::Search)
                .style(style().width(SEARCH_MAX_WIDTH_PX).max_width(Len(fw::ui::percent(100))))
                .test_id(RADIO_SEARCH_TEST_ID);
        }));
    Element body =
        fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).child(fw::ui::reactive_child([state]() -> fw::ui::Built {
            // The switch is the one tracked read. Building untracked keeps signals read by either
            // view from rebuilding the whole body, which would discard the map panel and the list.
            const bool saved = state.show_saved.get();
            return rx::untrack([&] { return saved ? saved_view(state) : explore_view(state); });
        }));
    return shell::page_frame(header, body);
}

}  // namespace tolvex::pages
