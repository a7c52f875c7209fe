/*
 * Builds the playlists page: a tab strip, and under it either the user's own playlists or those of
 * the chosen source with its suggestions. The chosen tab is a signal kept outside the page; the
 * body reads it and hands the id to playlists_tab_body, which picks the library store or the
 * remote store. Lists are drawn from store state, not from the answers of loads: a load is asked
 * for, and the sections redraw as their entry goes from loading to loaded or failed. Reads that
 * should trigger a redraw stand before rx::untrack, the building inside it.
 */
#include "pages/playlists/playlists_page.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/lists/virtual_grid.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "pages/frame/action_button.h"
#include "pages/frame/empty_state.h"
#include "pages/frame/failure_notice.h"
#include "pages/frame/kept_state.h"
#include "pages/frame/loading_block.h"
#include "pages/frame/page_column.h"
#include "pages/frame/root_task.h"
#include "pages/frame/source_tabs.h"
#include "pages/frame/titled_section.h"
#include "pages/home/home_card.h"
#include "pages/tracks/row_values.h"
#include "plugins/source/plugin_table.h"
#include "plugins/store/plugin_store.h"
#include "remote/remote_loading.h"
#include "remote/remote_store.h"
#include "shell/navigation.h"
#include "shell/page_frame.h"
#include "shell/sidebar_playlists.h"

#include <functional>
#include <memory>

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

constexpr const char* PRODUCT_NAME = "Tolvex";

std::vector<TabEntry> playlists_tabs() {
    // The own tab is put first unconditionally, so the result is never empty and a size of 1 means
    // that no plugin lists playlists; playlists_page relies on that.
    std::vector<TabEntry> tabs{{OWN_PLAYLISTS_TAB, PRODUCT_NAME, kit::Icon::Music}};
    for (const plugins::SourcePlugin* plugin : plugins::all_plugins())
        if (plugin->capabilities().lists_playlists)
            tabs.push_back({std::string(plugin->id()), std::string(plugin->name()), plugin->icon()});
    return tabs;
}

// An origin wins over the count, but only while its source has a plugin to take the name from;
// otherwise the line falls back to the number of tracks.
std::string own_subtitle(const Playlist& playlist) {
    if (playlist.origin)
        if (const plugins::SourcePlugin* plugin = plugins::plugin_for_source(playlist.origin->source))
            return fw::i18n::tr("playlists.from", {{"name", std::string(plugin->name())}});
    return fw::i18n::tr_count("playlists.count", static_cast<std::int64_t>(playlist.track_ids.size()));
}

// The cards built with the grid enter one after another; one scrolled or tabbed to enters as it is built.
CardEntrance entrance_of(const fw::ui::VirtualRowItem& at) {
    return at.with_row ? CardEntrance::Staggered : CardEntrance::Undelayed;
}

// A grid of cards that builds only the rows in view of the page (and those Tab goes to next): a library
// or an account may hold hundreds of playlists.
Element card_grid(std::size_t count, std::function<Element(const fw::ui::VirtualRowItem&)> card) {
    return fw::ui::virtual_grid({.count = count,
                                 .item_width = HOME_CARD_WIDTH_PX,
                                 .item_height = HOME_CARD_HEIGHT_PX,
                                 .gap = kit::SPACE_MD_PX,
                                 .item = std::move(card)});
}

Element own_playlists_view(const std::vector<Playlist>& playlists) {
    const std::string title = fw::i18n::tr("playlists.yours");
    if (playlists.empty()) {
        Element create = labelled_button(kit::ButtonVariant::Brand, kit::Icon::Plus, fw::i18n::tr("playlists.new"),
                                         PLAYLISTS_NEW_TEST_ID);
        return titled_section(title, std::nullopt,
                              empty_state_view(kit::Icon::ListMusic, fw::i18n::tr("playlists.none_title"),
                                               fw::i18n::tr("playlists.none_body_tolvex"),
                                               kit::on_press(create, [] { shell::new_playlist_action(); })));
    }
    // The grid calls the card function later, as rows come into view, when the caller's vector may
    // be gone. It therefore gets its own copy, held by a shared pointer so that copying the
    // function does not copy the list again.
    auto shown = std::make_shared<const std::vector<Playlist>>(playlists);
    Element grid = card_grid(shown->size(), [shown](const fw::ui::VirtualRowItem& at) {
        const Playlist& playlist = (*shown)[at.index];
        return home_card(playlist.name, own_subtitle(playlist), playlist_cover(playlist), at.index,
                         OpenPlaylist{playlist.id}, CardBadge::None, entrance_of(at));
    });
    return titled_section(
        title, section_action(fw::i18n::tr("playlists.new"), kit::Icon::Plus, [] { shell::new_playlist_action(); }),
        grid);
}

// The owner is preferred to the count, and with neither the line is empty. A count of 0 is still
// shown, since the test is whether a count is present.
std::string summary_subtitle(const plugins::RemotePlaylistInfo& info) {
    if (!info.owner.empty())
        return fw::i18n::tr("playlists.by", {{"name", info.owner}});
    if (info.count)
        return fw::i18n::tr_count("playlists.count", static_cast<std::int64_t>(*info.count));
    return {};
}

Element playlist_card(const plugins::RemotePlaylistInfo& info, std::size_t index, const std::string& source_id,
                      CardEntrance entrance = CardEntrance::Staggered) {
    const std::optional<std::string> cover =
        info.cover ? tracks::artwork_address(Track{.source = source_id, .artwork = info.cover}) : std::nullopt;
    return home_card(info.name, summary_subtitle(info), cover, index, OpenRemotePlaylist{source_id, info.id},
                     CardBadge::None, entrance);
}

void retry_source_load(const std::string& source_id) {
    remote::load_source_playlists(source_id, remote::LoadMode::Forced);
}

Element source_section_body(const plugins::SourcePlugin& plugin) {
    const std::string source_id(plugin.id());
    const remote::PlaylistsState state = remote::source_playlists(source_id);
    // The account, not the source's readiness (which most web sources have signed out too), says
    // whether the user has own playlists there to see; read so that signing in changes the line.
    const bool is_empty = state.is_loaded() && state.value && state.value->empty();
    // The && chain also limits what is tracked: the account is read only for a loaded, empty list,
    // so signing in or out does not rebuild a grid of cards. The store must be ready before
    // plugin_state is asked; until then the user counts as signed out.
    const bool signed_in = is_empty && plugins::is_plugin_store_ready() && plugins::plugin_state(source_id).signed_in;
    return rx::untrack([&]() -> Element {
        if (state.is_idle() || state.is_loading())
            return loading_block();
        if (state.is_failed())
            return failure_notice(state.message, [source_id] { retry_source_load(source_id); });
        // Idle, loading and failed have returned by now; the value is there to read only once they
        // are ruled out, so this must stay below them.
        const auto& list = *state.value;
        if (list.empty()) {
            const char* key = signed_in ? "playlists.none_at" : "playlists.sign_in_for_yours";
            return fw::ui::text(fw::i18n::tr(key, {{"name", std::string(plugin.name())}}))
                .style(style().font_size(kit::TEXT_BASE_PX).colour(token("muted-foreground")));
        }
        auto shown = std::make_shared<const std::vector<plugins::RemotePlaylistInfo>>(list);
        return card_grid(shown->size(), [shown, source_id](const fw::ui::VirtualRowItem& at) {
            return playlist_card((*shown)[at.index], at.index, source_id, entrance_of(at));
        });
    });
}

Element suggestions_view(const std::string& source_id) {
    const remote::ShelvesState state = remote::source_suggestions(source_id);
    return rx::untrack([&]() -> Element {
        // Failure is tested first, because the next test takes everything else that is not loaded,
        // idle included, as still loading.
        if (state.is_failed())
            return titled_section(fw::i18n::tr("playlists.suggested"), std::nullopt,
                                  failure_notice(state.message, [source_id] { retry_source_load(source_id); }));
        if (!state.is_loaded())
            return titled_section(fw::i18n::tr("playlists.suggested"), std::nullopt, loading_block());
        // With no shelves in the answer this box stays empty, with no heading or notice. Shelf
        // rows are built whole, unlike the grids, and the card index starts at 0 again in each
        // shelf.
        Element shelves = fw::ui::box(style().gap(kit::SPACE_4XL_PX));
        for (const plugins::Shelf& shelf : *state.value) {
            Element row = fw::ui::box(style().row().gap(kit::SPACE_MD_PX));
            for (std::size_t i = 0; i < shelf.playlists.size(); ++i)
                row.child(playlist_card(shelf.playlists[i], i, source_id));
            shelves.child(
                fw::ui::box(style().gap(kit::SPACE_LG_PX))
                    .child(fw::ui::text(shelf.title)
                               .style(style().font_size(kit::TEXT_5XL_PX).font_weight(700).letter_spacing(-0.3f)))
                    .child(fw::ui::horizontal_scroll().child(row)));
        }
        return shelves;
    });
}

Element source_tab_content(const plugins::SourcePlugin& plugin) {
    const std::string source_id(plugin.id());
    // Opening a tab again makes do with what is loaded; the refresh button and the retries force a
    // new load. This runs inside the untrack of playlists_tab_body, so nothing the call reads can
    // rebuild the tab.
    remote::load_source_playlists(source_id, remote::LoadMode::IfNotLoaded);
    std::optional<SectionAction> create;
    if (plugin.capabilities().can_create_playlists)
        create = section_action(fw::i18n::tr("playlists.new"), kit::Icon::Plus,
                                [source_id] { create_source_playlist(source_id); });
    const plugins::SourcePlugin* source = &plugin;
    // Two reactive children, so suggestions that arrive later do not rebuild the playlist grid,
    // nor the reverse.
    return fw::ui::box(style().gap(kit::SPACE_4XL_PX))
        .child(titled_section(
            fw::i18n::tr("playlists.yours_at", {{"name", std::string(plugin.name())}}), create,
            fw::ui::reactive_child([source]() -> fw::ui::Built { return source_section_body(*source); })))
        .child(fw::ui::reactive_child([source_id]() -> fw::ui::Built { return suggestions_view(source_id); }));
}

fw::ui::Built playlists_tab_body(const std::string& id) {
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(id);
    // An id without a plugin, as a kept tab may hold, falls back to the own playlists instead of a
    // blank body.
    if (plugin == nullptr || id == OWN_PLAYLISTS_TAB)
        return Element(fw::ui::box().child(fw::ui::reactive_child([]() -> fw::ui::Built {
            std::vector<Playlist> playlists = library::read_playlists();
            return rx::untrack([&] { return own_playlists_view(playlists); });
        })));
    return Element(fw::ui::box().child(fw::ui::reactive_child([plugin]() -> fw::ui::Built {
        // Tracked, so when the source becomes ready the prompt gives way to the tab's content, and
        // only then is its load asked for.
        const bool ready = plugin->ready();
        return rx::untrack([&] { return ready ? source_tab_content(*plugin) : connect_source_prompt(*plugin); });
    })));
}

// The strings are taken by value because the coroutine goes on after the caller has returned; the
// plugin is a bare pointer and must outlive the wait. On an error the user gets a toast, and
// neither store nor route changes.
fw::tasks::Task<> create_source_playlist_task(std::string source_id, const plugins::SourcePlugin* plugin,
                                              std::string name) {
    auto answer = co_await plugin->create(std::move(name));
    if (!answer) {
        kit::toast_error(std::move(answer.error()));
        co_return;
    }
    const plugins::RemotePlaylistInfo info = std::move(*answer);
    // Read after the wait, so the new playlist is added to the list as it is now and not as it was
    // at the press. A list that is not loaded is left alone: one entry would pass for the whole
    // list.
    remote::PlaylistsState listed = remote::source_playlists(source_id);
    if (listed.is_loaded()) {
        listed.value->insert(listed.value->begin(), info);
        remote::write_playlists_entry(source_id, std::move(listed));
    }
    // Stored as loaded from the answer alone, before the route changes, so the new page need not
    // start from a missing entry.
    remote::write_opened_entry(remote::opened_key(source_id, info.id),
                               remote::OpenedState::loaded(plugins::RemotePlaylist{info, {}}));
    shell::navigate(shell::Route::remote_playlist(source_id, info.id));
}

}  // namespace

rx::Signal<std::string> kept_playlists_source() {
    return kept_state<rx::Signal<std::string>>("playlists.source",
                                               [] { return rx::create_signal(std::string(OWN_PLAYLISTS_TAB)); });
}

void create_source_playlist(std::string source_id) {
    const plugins::SourcePlugin* plugin = plugins::plugin_for_source(source_id);
    if (plugin == nullptr)
        return;
    std::string name = fw::i18n::tr("playlists.untitled");
    // Run from the root and not the page, so that leaving the page while the source answers does
    // not end the task.
    spawn_root_task([source_id = std::move(source_id), plugin, name = std::move(name)] {
        return create_source_playlist_task(source_id, plugin, name);
    });
}

Element connect_source_prompt(const plugins::SourcePlugin& plugin) {
    const std::string name(plugin.name());
    Element open = labelled_button(kit::ButtonVariant::Brand, kit::Icon::Puzzle, fw::i18n::tr("search.open_sources"),
                                   CONNECT_OPEN_SOURCES_TEST_ID);
    return empty_state_view(kit::Icon::Key, fw::i18n::tr("playlists.connect_title", {{"name", name}}),
                            fw::i18n::tr("playlists.connect_body", {{"name", name}}),
                            kit::on_press(open, [] { shell::navigate(shell::Route(shell::RouteKind::Sources)); }));
}

Element playlists_page() {
    const rx::Signal<std::string> tab = kept_playlists_source();
    const std::vector<TabEntry> tabs = playlists_tabs();
    const auto make_refresh = [tab] {
        return kit::on_press(
            kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Large, kit::ControlShape::Rounded)
                .style(style().width(34).shrink(0))
                .label(fw::i18n::tr("playlists.refresh"))
                .test_id(PLAYLISTS_REFRESH_TEST_ID)
                .child(kit::icon_element(kit::Icon::Refresh, 16)),
            [tab] {
                // Read at the press, so one button serves every source tab: moving between two
                // sources keeps the condition below true and the button in place. An id without a
                // plugin is ignored.
                const std::string id = tab.get_untracked();
                if (id != OWN_PLAYLISTS_TAB && plugins::plugin_for_source(id) != nullptr)
                    remote::load_source_playlists(id, remote::LoadMode::Forced);
            });
    };
    Element header = shell::header_row(fw::i18n::tr("nav.playlists"),
                                       shell::SubtitleText([] { return fw::i18n::tr("playlists.subtitle"); }), {});
    header.child(fw::ui::show_when([tab] { return tab.get() != OWN_PLAYLISTS_TAB; }, make_refresh));

    Element column = fw::ui::box().child(header);
    if (tabs.size() > 1)
        column.child(
            fw::ui::box(style().row().wrap().items_center().gap(kit::SPACE_LG_PX)).child(tab_strip(tabs, tab)));
    const bool single = tabs.size() == 1;
    column.child(fw::ui::reactive_child([tab, single]() -> fw::ui::Built {
        // With just the own tab, the kept signal is not read at all, so a source id left in it has
        // no effect on the body.
        const std::string id = single ? std::string(OWN_PLAYLISTS_TAB) : tab.get();
        return rx::untrack([&] { return playlists_tab_body(id); });
    }));
    return page_column(column);
}

}  // namespace tolvex::pages
