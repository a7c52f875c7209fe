/*
 * Builds the pop-up columns over the playlist editor's bottom bar and the actions behind them. A
 * button press goes through toggle_open_menu, which only writes a menu number to the shared state;
 * playlist_menus turns the entries of the menu it is given into elements stacked up from the
 * bottom of the window. An entry is a label, a sprite name and a callback, and the callbacks work
 * on the queue, the selection signal or the library. Sort and load list go one step further and
 * hand a second set of items to build_menu.
 */
#include "pages/classic/playlist_menus.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/element_helpers.h"
#include "kit/toast/toast_host.h"
#include "library/library_store.h"
#include "library/playlist_writers.h"
#include "pages/classic/classic_menus.h"
#include "pages/classic/classic_sprites.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/queue_sort.h"
#include "player/store/track_info.h"
#include "shell/drag_strip.h"
#include "shell/navigation.h"
#include "wiring/root_wiring.h"

#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// The hook is optional: when no show_app_window is set, this does nothing.
void bring_app_window() {
    if (const auto& show = wiring::root_wiring().show_app_window)
        show();
}

// Adding by URL asks for no address here; it leads to the search route, which is set before the
// window is brought up.
void add_from_source() {
    shell::navigate(shell::Route(shell::RouteKind::Search));
    bring_app_window();
}

const char* bar_sprite(PlaylistMenu menu) {
    switch (menu) {
        case PlaylistMenu::Add:
            return "pl_bar_add";
        case PlaylistMenu::Remove:
            return "pl_bar_rem";
        case PlaylistMenu::Select:
            return "pl_bar_sel";
        case PlaylistMenu::Misc:
            return "pl_bar_misc";
        case PlaylistMenu::List:
            return "pl_bar_list";
    }
    // Reached only by a value outside the enum, since every menu returns above.
    return "";
}

}  // namespace

// The first four columns stand 29 pixels apart and List stands alone on the right. playlist_menus
// draws the 3 pixel bar just left of this edge, so Add has its bar at 11 and its items from 14 to
// 36.
float bar_menu_x(PlaylistMenu menu) {
    switch (menu) {
        case PlaylistMenu::Add:
            return 14;
        case PlaylistMenu::Remove:
            return 43;
        case PlaylistMenu::Select:
            return 72;
        case PlaylistMenu::Misc:
            return 101;
        case PlaylistMenu::List:
            return 231;
    }
    return 0;
}

// Builds the whole set first and writes the signal once, so its readers see one change and not one
// per track. The length is read untracked, as this runs from a press. An empty queue gives an
// empty selection.
void select_all(const PlaylistState& state) {
    player::QueueSelection all;
    const std::uint64_t n = player::queue_len_untracked();
    for (std::uint64_t i = 0; i < n; ++i)
        all.insert(all.end(), i);
    state.selection.set(std::move(all));
}

std::vector<MenuItem> sort_menu_items() {
    // The mode is captured by value because the action runs after this call has returned.
    const auto item = [](const char* key, player::SortMode mode) {
        return MenuItem{.label = fw::i18n::tr(key), .action = [mode] { player::sort_queue(mode); }, .checked = false};
    };
    return {
        item("winamp.sort_title", player::SortMode::ByTitle), item("winamp.sort_artist", player::SortMode::ByArtist),
        item("winamp.sort_reverse", player::SortMode::Reverse), item("winamp.sort_random", player::SortMode::Random)};
}

void playlist_sort_menu(const PlaylistState& state) {
    // The selection goes when the menu opens, whether or not an order is then chosen. It holds
    // queue positions, which would point at other tracks after a sort.
    state.selection.set({});
    build_menu(sort_menu_items());
}

std::vector<MenuItem> load_list_items() {
    std::vector<MenuItem> items;
    for (const Playlist& playlist : reactive::untrack([] { return library::read_playlists(); }))
        items.push_back(MenuItem{.label = playlist.name,
                                 .action =
                                     [id = playlist.id] {
                                         // Only the id is captured, so the tracks are read when
                                         // the item is chosen, not when the menu is built. A
                                         // playlist with no tracks leaves the queue and playback
                                         // as they are.
                                         auto tracks = reactive::untrack([&] { return library::playlist_tracks(id); });
                                         if (!tracks.empty())
                                             player::play_tracks(std::move(tracks), 0, std::nullopt);
                                     },
                                 .checked = false});
    return items;
}

void load_list_menu() {
    auto items = load_list_items();
    // With no playlists a toast takes the place of an empty menu.
    if (items.empty()) {
        kit::push_toast(kit::ToastKind::Info, fw::i18n::tr("home.no_playlists"));
        return;
    }
    build_menu(items);
}

// The order here is the order on screen: the first entry is the top item and the last one sits
// nearest the bottom bar. Each sprite name must also work as a base name, since playlist_menus
// adds "_s" to it for the hover picture. The callbacks hold copies of the signal handles, not
// references, because they outlive this call.
std::vector<BarMenuEntry> bar_menu_entries(PlaylistMenu menu, const PlaylistState& state) {
    const auto sel = state.selection;
    const auto entry = [](const char* key, const char* sprite, std::function<void()> action) {
        return BarMenuEntry{fw::i18n::tr(key), sprite, std::move(action)};
    };
    switch (menu) {
        case PlaylistMenu::Add:
            return {entry("winamp.add_url", "pla_url", add_from_source),
                    entry("winamp.add_dir", "pla_dir", player::add_files_to_queue),
                    entry("winamp.add_file", "pla_file", player::add_files_to_queue)};
        case PlaylistMenu::Remove:
            return {entry("winamp.remove_dupes", "plr_misc", [sel] { player::remove_duplicates(sel); }),
                    entry("winamp.remove_all", "plr_all", [sel] { player::remove_all_and_clear(sel); }),
                    entry("winamp.crop", "plr_crop", [sel] { player::crop_to_selection(sel); }),
                    entry("winamp.remove_selected", "plr_sel", [sel] { player::remove_selected(sel); })};
        case PlaylistMenu::Select:
            return {entry("winamp.select_invert", "pls_inv", [sel] { player::select_invert(sel); }),
                    entry("winamp.select_none", "pls_zero", [sel] { player::select_none(sel); }),
                    entry("winamp.select_all", "pls_all", [state] { select_all(state); })};
        case PlaylistMenu::Misc:
            return {entry("winamp.sort", "plm_sort", [state] { playlist_sort_menu(state); }),
                    entry("winamp.file_info", "plm_info", player::show_track_info),
                    entry("winamp.menu_preferences", "plm_opts", open_preferences)};
        case PlaylistMenu::List:
            return {entry("winamp.list_new", "pll_new", [sel] { player::remove_all_and_clear(sel); }),
                    entry("winamp.list_save", "pll_save", library::save_queue_as_playlist),
                    entry("winamp.list_load", "pll_load", load_list_menu)};
    }
    return {};
}

// One signal holds the open menu, so two can't be open at once: with Add (0) open, Remove stores 1
// and Add stores NO_MENU.
void toggle_open_menu(const PlaylistState& state, PlaylistMenu menu) {
    const auto m = static_cast<std::uint8_t>(menu);
    state.open_menu.set(state.open_menu.get_untracked() == m ? NO_MENU : m);
}

Element playlist_menus(const ClassicWindowInputs& in, float height, PlaylistMenu menu, const PlaylistState& state) {
    const float s = in.scale;
    const auto open_menu = state.open_menu;
    std::vector<BarMenuEntry> entries = bar_menu_entries(menu, state);
    const float n = float(entries.size());
    const float x = bar_menu_x(menu);
    // The column ends 12 pixels above the window's bottom edge whatever its length. At height 232,
    // three items start at 232 - 12 - 54 = 166 and end at 220; four start at 148.
    const float y0 = height - 12 - 18 * n;
    Element overlay = kit::on_press(style_inset_zero(fw::ui::box()).test_id("classic-playlist-menu-overlay"),
                                    [open_menu] { open_menu.set(NO_MENU); });
    shell::mark_window_drag(overlay, shell::WindowDrag::KeepsPresses);
    overlay.child(positioned_sprite(fw::ui::box(), skin_sprite(*in.skin, bar_sprite(menu)), s, {x - 3, y0, 3, 18 * n})
                      .test_id("classic-playlist-menu-bar"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        BarMenuEntry& e = entries[i];
        Element item = fw::ui::box(skin_place(s, {x, y0 + 18 * float(i), 22, 18}))
                           .role(fw::ui::Role::MenuItem)
                           .label(e.label)
                           .group()
                           .test_id("classic-playlist-menu-item-" + std::to_string(i));
        // A skin without this sprite still gets a labelled item that can be pressed, just with no
        // picture.
        if (auto sprite = skin_sprite(*in.skin, e.sprite))
            item.child(style_inset_zero(new_element(std::move(*sprite))));
        // The hover picture lies over the normal one at opacity 0 and shows while the pointer is
        // on the item, which the group() above makes the hover group.
        if (auto sprite = skin_sprite(*in.skin, std::string(e.sprite) + "_s"))
            item.child(style_inset_zero(new_element(std::move(*sprite)))
                           .style(Style().opacity(0.0f).group_hover(Style().opacity(1.0f))));
        // The action is moved into the handler because entries is local to this call. It runs
        // untracked so that signals it reads don't become dependencies of whatever is running at
        // the time.
        overlay.child(kit::on_press(item, [action = std::move(e.action), open_menu] {
            reactive::untrack([&] { action(); });
            open_menu.set(NO_MENU);
        }));
    }
    return overlay;
}

}  // namespace tolvex::pages::classic
