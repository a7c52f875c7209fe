#pragma once
// The playlist editor's bar menus (Add, Remove, Select, Misc, List): a column of 22 × 18 skin items
// growing up out of the pressed button with the skin's thin bar beside it, over an overlay that closes
// the menu on any press outside (a press on another menu button only closes). An item runs its action,
// then closes. The actions edit the queue through the player's queue edits (the current track stays
// current by its id; playback stops when it goes), the selection, or the library's playlists; Sort and
// Load list open native menus. Engine thread only.

#include "framework/ui/element/element.h"
#include "pages/classic/classic_window_inputs.h"
#include "pages/classic/playlist_state.h"
#include "pages/classic/popup_menu.h"

#include <vector>

namespace tolvex::pages::classic {

struct BarMenuEntry {
    std::string label;
    const char* sprite;
    std::function<void()> action;
};

[[nodiscard]] std::vector<BarMenuEntry> bar_menu_entries(PlaylistMenu menu, const PlaylistState& state);
// The column's left edge in skin pixels and its bar sprite.
[[nodiscard]] float bar_menu_x(PlaylistMenu menu);

// The pop-up of the open menu, or an empty element (rebuilt when the menu or the rows change).
[[nodiscard]] framework::ui::Element playlist_menus(const ClassicWindowInputs& inputs, float height, PlaylistMenu menu,
                                                    const PlaylistState& state);

// A menu button's press: opens its menu, or closes it when it is the open one.
void toggle_open_menu(const PlaylistState& state, PlaylistMenu menu);

[[nodiscard]] std::vector<MenuItem> sort_menu_items();
void playlist_sort_menu(const PlaylistState& state);
// The library's playlists as menu items that play the chosen one; none when there are none.
[[nodiscard]] std::vector<MenuItem> load_list_items();
void load_list_menu();
void select_all(const PlaylistState& state);

}  // namespace tolvex::pages::classic
