#pragma once
// Opening the now-playing view from the player bar. The view and its open flag belong to the shell,
// which sits above the player bar: the shell registers what opening means, so the bar's buttons need
// nothing of the shell. Without a registered opener a press does nothing.
// Engine thread only; the opener is kept per engine thread.

#include "framework/ui/element/element.h"

#include <functional>

namespace tolvex::pages {

inline constexpr const char* OPEN_NOW_PLAYING_BUTTON_ID = "open-now-playing-button";

// The shell registers set_now_playing_open(true) here; an empty function unregisters.
void set_now_playing_opener(std::function<void()> opener);
// Opens the now-playing view through the registered opener.
void open_now_playing();

// The round expand button at the right end of the bar (transport look, 34 px, icon 16 px).
[[nodiscard]] framework::ui::Element open_now_playing_button();

}  // namespace tolvex::pages
