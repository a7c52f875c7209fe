/*
 * Assembles the home page from a hero card and titled sections stacked in one column. home_page
 * derives a few memos from the library and the play history and passes them down: the track count
 * and the sources in use feed the hero's text, while the recent lists feed the shelves. Sections
 * whose content changes sit in reactive children, which read their data first and then build the
 * cards untracked, so a section is rebuilt for its own data alone. Playlists are built by a
 * virtual row as they come into view; source cards are built once, one per plug-in.
 */
#include "pages/home/home_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/clock.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/lists/virtual_row.h"
#include "history/history_store.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "kit/controls/theme_colors.h"
#include "library/library_store.h"
#include "library/local_files.h"
#include "pages/frame/add_music.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/page_column.h"
#include "pages/frame/titled_section.h"
#include "pages/home/home_card.h"
#include "pages/home/home_summary.h"
#include "pages/home/home_values.h"
#include "player/store/player_actions.h"
#include "plugins/source/plugin_table.h"
#include "shell/navigation.h"
#include "shell/sidebar_playlists.h"
#include "shell/top_bar.h"
#include "shell/width_class.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using fw::ui::token;
using namespace std::chrono_literals;

namespace {

constexpr float DEFAULT_RADIUS_XL_PX = 24.0f;
constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
// Source cards wait 40 ms more for each place, up to 12 * 40 = 480 ms.
constexpr std::size_t LAST_STAGGERED_CARD = 12;

std::string current_greeting() {
    const auto& clock = fw::tasks::clock();
    // One reading of the clock serves both arguments below: the offset can differ between
    // instants, as when daylight saving starts, so it is asked for the very moment being greeted.
    const std::int64_t now = clock.wall_ms();
    return fw::i18n::tr(greeting_key(now, clock.utc_offset_seconds(now)));
}

void navigate_to(shell::RouteKind kind) {
    shell::navigate(shell::Route(kind));
}

// Takes memos rather than values, so the summary line and the button's disabled state follow the
// library while the card itself stays in place and its entrance is not played again.
Element hero(rx::Memo<std::size_t> count, rx::Memo<std::vector<std::string>> sources) {
    const std::string play_all = fw::i18n::tr("home.play_all");
    Element play =
        kit::button_style(kit::ButtonVariant::Secondary, kit::ControlSize::Large, kit::ControlShape::Rounded)
            .style(style().padding_x(22))
            .test_id(HOME_PLAY_ALL_TEST_ID)
            .label(play_all)
            .disabled([count] { return count.get() == 0; })
            .child(kit::icon_element(kit::Icon::Play, 20))
            .child(fw::ui::text(play_all).style(style().font_size(kit::TEXT_2XL_PX).font_weight(600).one_line()));
    // The library is read at the press, not when the hero is built, so tracks added since then are
    // played too. Playback starts at index 0, which needs a track to exist; the button is disabled
    // while the count is 0.
    play = kit::on_press(play, [] { player::play_tracks(library::read_library(), 0, std::nullopt); });
    Element add =
        add_music_button(fw::i18n::tr("library.add_music"), kit::ButtonVariant::Ghost, kit::ControlSize::Large)
            .style(style().colour([] { return ColourValue(kit::theme_brand_foreground_color()); }));

    Element content =
        fw::ui::box(style().padding(28).gap(kit::SPACE_LG_PX).colour([] {
            return ColourValue(kit::theme_brand_foreground_color());
        }))
            .child(fw::ui::text(current_greeting())
                       .style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).opacity(0.85f))
                       .test_id(HOME_GREETING_TEST_ID))
            // The hero's headline: a size of its own, between a page's title and a playlist's.
            .child(fw::ui::text(fw::i18n::tr("home.hero_title"))
                       .style(style().font_size(32).font_weight(700).letter_spacing(-0.8f).max_width(560))
                       .role(fw::ui::Role::Heading))
            .child(fw::ui::text([count, sources] {
                       return hero_summary(count.get(), sources.get());
                   }).style(style().font_size(kit::TEXT_XL_PX).opacity(0.88f).max_width(520)))
            .child(fw::ui::box(style().row().wrap().gap(kit::SPACE_MD_PX).padding_top(8)).child(play).child(add));
    // A decorative disc hanging over the top right corner: of its 280 px, 80 lie above the card
    // and 60 beyond its right edge, which leaves a part 220 px wide and 200 px high. The card's
    // overflow_hidden cuts off the rest. It takes no pointer events, so it cannot block the
    // content it overlaps.
    Element circle = fw::ui::box(
        style()
            .absolute()
            .top(-80)
            .right(-60)
            .size(280, 280)
            .pill()
            .pointer_events(fw::ui::PointerEvents::None)
            .background([] { return ColourValue(kit::theme_brand_foreground_color().with_alpha_factor(0.12f)); }));
    Element card =
        fw::ui::box(style()
                        .radius(fw::ui::RadiusValue::theme("radius-xl", DEFAULT_RADIUS_XL_PX))
                        .overflow_hidden()
                        .shrink(0)
                        // The banner spans the page's width: it starts below the title strip, whose right
                        // end holds the window's own controls, instead of running under them.
                        .margin_top([] {
                            // Only what the top inset and the column's own padding leave uncovered
                            // is added. Were the bar 48 px, the inset 10 and the column's top 20,
                            // the margin would be 18; once the two cover the bar, max holds it at
                            // 0 instead of pulling the banner up.
                            return Len(
                                std::max(0.0f, shell::TOP_BAR_HEIGHT_PX - shell::top_inset() - PAGE_COLUMN_TOP_PX));
                        })
                        .gradient([] {
                            return fw::ui::LinearGradient{fw::ui::GradientDirection::to(1, 1),
                                                          {{ColourValue(kit::theme_brand_from_color()), std::nullopt},
                                                           {ColourValue(kit::theme_brand_via_color()), std::nullopt},
                                                           {ColourValue(kit::theme_brand_to_color()), std::nullopt}}};
                        })
                        .shadow_preset("xl"))
            .child(circle)
            .child(content);
    card.test_id(HOME_HERO_TEST_ID);
    kit::play_entrance(card, {.duration = 500ms, .from_scale = 0.97f});
    return card;
}

// Only the cards in view (and those Tab goes to next) are built, each with its cover and count: a library
// may hold hundreds of playlists.
Element playlists_body() {
    // The read stands outside untrack so that the surrounding reactive child runs again when the
    // playlists change. The list is shared because the row keeps the item callback and calls it
    // after this function has returned, when a local vector would be gone.
    auto playlists = std::make_shared<const std::vector<Playlist>>(library::read_playlists());
    // The lambda may capture by reference because untrack runs it before returning; the item
    // callback inside outlives the call and so captures the pointer by value.
    return rx::untrack([&]() -> Element {
        if (playlists->empty())
            return fw::ui::text(fw::i18n::tr("home.no_playlists_yet"))
                .style(style().font_size(kit::TEXT_BASE_PX).colour(token("muted-foreground")));
        // The row works out places from the count, the fixed width and the gap, so the cards must
        // really be HOME_CARD_WIDTH_PX wide or they would not line up with their slots.
        return fw::ui::virtual_row({.count = playlists->size(),
                                    .item_width = HOME_CARD_WIDTH_PX,
                                    .gap = kit::SPACE_MD_PX,
                                    .item = [playlists](const fw::ui::VirtualRowItem& at) {
                                        const Playlist& playlist = (*playlists)[at.index];
                                        // A card scrolled to later would otherwise wait for its
                                        // index: the one at 10 would stay back 400 ms while its
                                        // neighbours already stand still.
                                        const CardEntrance entrance =
                                            at.with_row ? CardEntrance::Staggered : CardEntrance::Undelayed;
                                        // The subtitle counts the playlist's ids, so no track is
                                        // looked up for it; finding the cover is the costlier
                                        // part, and is done only for cards that get built.
                                        return home_card(
                                            playlist.name,
                                            fw::i18n::tr_count("playlists.count",
                                                               static_cast<std::int64_t>(playlist.track_ids.size())),
                                            playlist_cover(playlist), at.index, OpenPlaylist{playlist.id},
                                            CardBadge::Play, entrance);
                                    }});
    });
}

// Makes one source's button: a tinted icon tile, the name over a readiness line, and a chevron.
// The closures for the status keep a pointer to the plug-in, so it must outlive the card.
Element source_card(const plugins::SourcePlugin& plugin, std::size_t index) {
    // An owned copy, because the colour closures hold the id after this function has returned.
    const std::string id(plugin.id());
    const auto source_colour = [id] { return kit::theme_fixed_color(id); };
    Element tile = fw::ui::box(style().size(40, 40).shrink(0).radius(12).center().background([source_colour] {
                       return ColourValue(source_colour().with_alpha_factor(0.15f));
                   })).child(kit::icon_element(plugin.icon(), 20).style(style().colour([source_colour] {
        return ColourValue(source_colour());
    })));
    // Both the wording and the colour of the status ask the plug-in when they are evaluated, so
    // the two agree; capturing the result of ready() here would freeze it at the value it had when
    // the card was built.
    const plugins::SourcePlugin* source = &plugin;
    Element status = fw::ui::text([source] {
                         return fw::i18n::tr(source->ready() ? "sources.ready" : "sources.needs_setup");
                     }).style(style().font_size(kit::TEXT_XS_PX).colour([source] {
        return source->ready() ? ColourValue(kit::theme_success_color()) : token("muted-foreground");
    }));
    // Local files take their name from the translations; other sources show the plug-in's own name
    // in every language.
    const std::string name = id == library::LOCAL_SOURCE ? fw::i18n::tr("local.name") : std::string(plugin.name());
    // A zero flex basis lets the cards on a line share its width evenly, while the 240 px minimum
    // makes the row wrap instead of squeezing them. The inner text column's zero minimum lets a
    // long name be cut to one line rather than push the chevron out.
    Element card =
        fw::ui::box(style()
                        .row()
                        .items_center()
                        .gap(kit::SPACE_LG_PX)
                        .padding(16)
                        .min_width(240)
                        .flex(1, 1, Len(0))
                        .radius(fw::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX))
                        .background(token("card"))
                        .border(1, token("border"))
                        .cursor(fw::ui::Cursor::Pointer)
                        .transition(kit::entrance_transition("all", 180))
                        .hover(style().border_colour(token("ring")))
                        .pressed(kit::scale_style(style(), 0.98f)))
            .class_name(HOME_SOURCE_CARD_CLASS)
            .test_id("home-source-" + id)
            .label(name)
            .role(fw::ui::Role::Button)
            .focusable()
            .child(tile)
            .child(fw::ui::box(style().flex(1, 1, Len(0)).min_width(0))
                       .child(fw::ui::text(name).style(style().font_size(kit::TEXT_XL_PX).font_weight(600).one_line()))
                       .child(status))
            .child(kit::icon_element(kit::Icon::ChevronRight, 16).style(style().colour(token("muted-foreground"))));
    kit::play_entrance(
        card,
        {.duration = 360ms, .delay = 40ms * static_cast<int>(std::min(index, LAST_STAGGERED_CARD)), .from_y = 10.0f});
    // The same page opens whichever source is pressed; the card passes no id along.
    return kit::on_press(card, [] { navigate_to(shell::RouteKind::Sources); });
}

}  // namespace

Element home_page() {
    // These read the list in place, and the glance walks it once: a copy of a large library, or each walk
    // over it, costs a start more than the rest of the page.
    const auto count = rx::create_memo([] {
        return library::use_library().tracks.with([](const std::vector<Track>& tracks) { return tracks.size(); });
    });
    // The single walk gives both the sources and the newest tracks; the two memos that follow pick
    // their part from its result.
    const auto glance = rx::create_memo([] { return library::use_library().tracks.with(glance_at_library); });
    // The glance collects sources in a sorted set, so they arrive in alphabetical order; this step
    // puts them in the plug-in table's order, which is the one the hero's sentence uses.
    const auto in_use = rx::create_memo(
        [glance] { return glance.with([](const LibraryGlance& seen) { return library_source_ids(seen.sources); }); });
    const auto played = rx::create_memo([] { return recently_played_from(history::recent_plays()); });
    // A yes or no of its own for show_when: the section's presence hangs on whether there are
    // plays, while a change within the list is handled by the shelf inside it.
    const auto has_played =
        rx::create_memo([played] { return !played.with([](const auto& list) { return list.empty(); }); });
    const auto added = rx::create_memo(
        [glance] { return glance.with([](const LibraryGlance& seen) { return seen.recently_added; }); });

    Element recently_added = titled_section(
        fw::i18n::tr("home.recent"),
        section_action(fw::i18n::tr("home.see_all"), std::nullopt, [] { navigate_to(shell::RouteKind::Library); }),
        fw::ui::reactive_child([added]() -> fw::ui::Built {
            // Taken before untrack, so that a change in the newest tracks swaps the shelf for the
            // empty state or back; the build below adds no further dependencies.
            std::vector<Track> list = added.get();
            return rx::untrack([&]() -> Element {
                if (list.empty())
                    return empty_state_view(kit::Icon::Music, fw::i18n::tr("home.empty_title"),
                                            fw::i18n::tr("home.empty_body"),
                                            add_music_button(fw::i18n::tr("library.add_music"),
                                                             kit::ButtonVariant::Brand, kit::ControlSize::Medium));
                return track_shelf(std::move(list));
            });
        }));
    // The list is read within the reactive child, so a new playlist rebuilds the row but leaves
    // the heading and its action alone.
    Element playlists = titled_section(fw::i18n::tr("nav.playlists"),
                                       section_action(fw::i18n::tr("playlists.new"), kit::Icon::Plus,
                                                      [] { shell::new_playlist_action(); }),
                                       fw::ui::reactive_child([]() -> fw::ui::Built { return playlists_body(); }))
                            .test_id(HOME_PLAYLISTS_TEST_ID);
    Element sources_row = fw::ui::box(style().row().wrap().gap(kit::SPACE_LG_PX));
    // Counts places for the entrance delays: the first card starts at once, the sixth after 200
    // ms.
    std::size_t index = 0;
    for (const plugins::SourcePlugin* plugin : plugins::all_plugins())
        sources_row.child(source_card(*plugin, index++));
    Element sources = titled_section(
        fw::i18n::tr("home.sources"),
        section_action(fw::i18n::tr("home.manage"), std::nullopt, [] { navigate_to(shell::RouteKind::Sources); }),
        sources_row);

    // The recently played section alone is conditional; the others keep their place when empty and
    // show a message or an empty state there.
    Element column = fw::ui::box()
                         .child(hero(count, in_use))
                         .child(fw::ui::show_when([has_played] { return has_played.get(); },
                                                  [played] { return recently_played_section(played); }))
                         .child(recently_added)
                         .child(playlists)
                         .child(sources);
    return page_column(column);
}

}  // namespace tolvex::pages
