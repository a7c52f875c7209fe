#pragma once
// The pieces of the track list's pop-up menus (the row menu and the selection bar's add-to-playlist
// menu): an entry (icon and label, 30 px, the hover colour when hovered or focused), a separator, the
// pop-up's panel look and its opening and closing looks, and how a trigger and its content become a
// menu. The content is a builder run when the menu opens, so each opening starts afresh (an opening is
// what paces the fetches of a web source's playlists).
// Engine thread only; what these make belongs to the owner current at the call.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/style.h"
#include "kit/controls/icon.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvex::tracks {

// What a menu shows when it opens, in order (entries, separators, reactive groups of entries).
using MenuContent = std::function<std::vector<framework::ui::Child>()>;

// The distance between the trigger and the pop-up.
inline constexpr float MENU_OFFSET_PX = 4.0f;

// An entry: the icon at 14 px in "muted-foreground", then the label at 13 px on one line. Choosing it
// runs `on_choose` and closes the menu around it.
[[nodiscard]] framework::ui::Element menu_item(kit::Icon icon, std::string label, std::function<void()> on_choose);
// A 1 px line in "border" with 4 px above and below.
[[nodiscard]] framework::ui::Element menu_separator();
// Several entries in one plain container (the list-kind entries of the row menu).
[[nodiscard]] framework::ui::Element menu_group(std::vector<framework::ui::Element> entries);

// The pop-up: 4 px padding, at least 220 px wide, radius 10, "popover" with a 1 px "border" and the xl
// shadow; it opens from opacity 0, scale 0.96, 4 px higher, and closes to opacity 0, scale 0.98.
[[nodiscard]] framework::ui::Style menu_panel_style();
[[nodiscard]] framework::ui::Style menu_opening_style();
[[nodiscard]] framework::ui::Style menu_closing_style();

// The trigger and the content as one menu (the platform's): pressing the trigger opens the content
// below it, MENU_OFFSET_PX away; choosing an entry, Escape or a press outside closes it. The content is
// built at each opening and dropped when the menu closes.
[[nodiscard]] framework::ui::Element present_menu(framework::ui::Element trigger, MenuContent content);

}  // namespace tolvex::tracks
