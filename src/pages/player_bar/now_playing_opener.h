#pragma once
// Opening the now-playing view from the player bar: the view's open flag belongs to the shell, which sits
// below the pages, so the bar's buttons set it directly (shell::set_now_playing_open). Before the root
// made the flag a press does nothing.
// Engine thread only.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* OPEN_NOW_PLAYING_BUTTON_ID = "open-now-playing-button";

// Opens the now-playing view.
void open_now_playing();

// The round expand button at the right end of the bar (transport look, 34 px, icon 16 px).
[[nodiscard]] framework::ui::Element open_now_playing_button();

}  // namespace tolvex::pages
