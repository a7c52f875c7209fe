#pragma once
// The classic player's native pop-up menus, built anew on every press from the settings of that moment:
// the options menu (nine items: the main window, skins, preferences, time remaining, double size, always
// on top, equalizer, playlist editor, the modern player) and the visualiser's mode menu. They open at
// the pointer.
// Engine thread only.

#include "framework/ui/controls/native_menu.h"

#include <vector>

namespace tolvex::pages::classic {

[[nodiscard]] std::vector<framework::ui::NativeMenuItem> options_menu_items();
[[nodiscard]] std::vector<framework::ui::NativeMenuItem> vis_mode_menu_items();

void open_options_menu();
void open_vis_mode_menu();

// The settings page in the main window, brought to the front.
void open_preferences();
// The skins page in the main window, brought to the front.
void open_skins_page();

}  // namespace tolvex::pages::classic
