/*
 * Assembles the search page around one `SearchState` and starts the dispatch that answers its
 * changes. The query field, the source chips and the liked toggle write to the state's signals,
 * and the views read the results back through memos made here. The selection and the results area
 * are given the same list memo, so both work on the same rows. Which chips and whether a liked
 * toggle appear is decided by asking the sources' plug-ins.
 */
#include "pages/search/search_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/theme_colors.h"
#include "pages/frame/source_tabs.h"
#include "pages/frame/text_field.h"
#include "pages/search/search_results.h"
#include "pages/tracks/select_mode_button.h"
#include "plugins/source/plugin_table.h"
#include "plugins/web/web_plugin.h"
#include "shell/page_frame.h"
#include "shell/search_focus.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

constexpr float QUERY_WIDTH_PX = 420.0f;
constexpr float LIKED_BACKGROUND_ALPHA = 0.88f;

// The label is read once when the toggle is built. Border, background, text colour and selected
// state follow the signal through their lambdas, so a press changes them in place and only the
// icon is built again.
Element liked_toggle(const SearchState& state) {
    const rx::Signal<bool> liked = state.liked;
    const std::string label = fw::i18n::tr("search.liked");
    Element toggle =
        kit::base_control_style(kit::ControlSize::Medium, kit::ControlShape::Pill)
            .style(
                style()
                    .padding_x(12)
                    .border(1,
                            [liked] {
                                // Wrapping the theme colour in `ColourValue` gives both branches
                                // of the conditional a common type.
                                return liked.get() ? ColourValue(kit::theme_primary_color()) : fw::ui::token("border");
                            })
                    .background([liked] {
                        return liked.get()
                                   ? ColourValue(kit::theme_primary_color().with_alpha_factor(LIKED_BACKGROUND_ALPHA))
                                   : fw::ui::token("card");
                    })
                    .colour([liked] { return fw::ui::token(liked.get() ? "primary-foreground" : "foreground"); }))
            .test_id(SEARCH_LIKED_TOGGLE_TEST_ID)
            .label(label)
            .selected([liked] { return liked.get(); })
            .child(fw::ui::reactive_child([liked]() -> fw::ui::Built {
                return kit::icon_element(liked.get() ? kit::Icon::HeartFilled : kit::Icon::Heart, 14);
            }))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(toggle, [liked] { liked.set(!liked.get_untracked()); });
}

// The search shortcut's requests put the focus in the field, on the next turn: a field built for this
// request is not in the window yet.
void focus_on_search_requests(const fw::ui::ElementRef& field) {
    (void)rx::create_effect([field] {
        // The effect also runs when the page is built, which picks up a request made before the
        // page existed.
        if (!shell::take_search_focus_request())
            return;
        fw::tasks::spawn_local([field]() -> fw::tasks::Task<> {
            co_await fw::tasks::sleep(std::chrono::milliseconds(0));
            // Checked after the wait and not before it: in that turn the field may have come into
            // the window, or the page may have been left.
            if (field.is_set())
                fw::ui::request_focus(field.element());
        });
    });
}

}  // namespace

// The sources whose search can answer: a web source whose page script has none is not offered.
std::vector<TabEntry> searchable_source_entries() {
    std::vector<TabEntry> entries = source_tab_entries();
    std::erase_if(entries, [](const TabEntry& entry) {
        const plugins::SourcePlugin* plugin = plugins::plugin_for_source(entry.id);
        // Only a plug-in that is found and offers no search loses its chip; an entry whose id has
        // no plug-in stays.
        return plugin != nullptr && !plugins::offers_search(*plugin);
    });
    return entries;
}

// An id without a plug-in counts as having no liked list.
bool source_has_liked(const std::string& source_id) {
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source_id);
    return plugin != nullptr && plugin->liked().has_value();
}

// The dispatch is started within the page's owner and ends with the page, while the state it was
// given can live on for the next visit.
Element search_page(SearchState state) {
    (void)dispatch_search(state);
    // Idle, loading, failed and loaded without a value all become an empty list, so those who read
    // the memo need not look at the kind of result.
    const auto result_list = rx::create_memo([state] {
        return state.results.with([](const SearchResults& results) {
            return results.is_loaded() && results.value ? *results.value : tracks::TrackRows{};
        });
    });
    // Reads the source tracked, so choosing another chip shows or removes the liked toggle below.
    const auto has_liked = rx::create_memo([state] { return source_has_liked(state.source.get()); });
    const tracks::SelectionState selection = tracks::selection_shortcuts(result_list);

    Element header = shell::header_column().child(shell::header_row(
        fw::i18n::tr("nav.search"), shell::SubtitleText([] { return fw::i18n::tr("search.subtitle"); }),
        {tracks::select_mode_button(selection)}));
    const fw::ui::ElementRef field;
    // The field is 420 px wide as long as there is room and shrinks with its column after that: in
    // a column of 300 px it is 300 px wide.
    header.child(text_field(state.query, fw::i18n::tr("search.placeholder"), kit::Icon::Search)
                     .style(style().width(QUERY_WIDTH_PX).max_width(Len(fw::ui::percent(100))))
                     .ref(field));
    focus_on_search_requests(field);
    const rx::Signal<bool> liked = state.liked;
    header.child(fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_LG_PX))
                     .child(tab_strip(searchable_source_entries(), state.source,
                                      [liked] {
                                          // The newly chosen source may have no liked list, and
                                          // then there would be no toggle left to turn liked mode
                                          // off with. The test spares the signal's readers a write
                                          // when the mode is already off.
                                          if (liked.get_untracked())
                                              liked.set(false);
                                      }))
                     .child(fw::ui::show_when([has_liked] { return has_liked.get(); },
                                              [state] { return liked_toggle(state); })));
    return shell::page_frame(header, fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
                                         .child(search_results_view(state, result_list, selection)));
}

// The page as routes show it, on the kept state; the other overload takes any state its caller
// supplies.
Element search_page() {
    return search_page(kept_search_state());
}

}  // namespace tolvex::pages
