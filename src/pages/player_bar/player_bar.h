#pragma once
// The player bar: the strip under the page area of the main window. From left to right: what is playing
// (artwork and two lines, one button that opens the now-playing view), the transport (shuffle, previous,
// play/pause, next, repeat) over the seek row, and on the right the volume control, the switch to the
// classic player and the button that opens the now-playing view. It has three layouts by window width:
// narrow (below 640 px: 72 px high, no shuffle, repeat or right-hand buttons), medium (640 to 760) and
// wide (above 760: seek row and volume shown); a 2 px progress line along the top edge stands in for the
// seek row while the window is not wide. Everything follows the player and settings stores.
//
// The shell calls player_bar() once when it builds its view and places the result in the holder it moves
// when the now-playing view opens; opening that view sets the shell's now-playing flag. The window width
// is that of the window around the owner it is built under.
// Engine thread only; stops with "player::init runs in the root" or "settings::init runs in the root"
// when the root did not create those stores.

#include "framework/ui/element/element.h"
#include "pages/player_bar/now_playing_opener.h"
#include "pages/player_bar/seek_row.h"
#include "pages/player_bar/toggle_buttons.h"
#include "pages/player_bar/track_summary.h"
#include "pages/player_bar/transport_buttons.h"
#include "pages/player_bar/volume_control.h"
#include "pages/player_bar/window_size.h"

namespace tolvex::pages {

inline constexpr const char* PLAYER_BAR_ID = "player-bar";
inline constexpr const char* BAR_CENTRE_ID = "bar-centre";
inline constexpr const char* BAR_RIGHT_ID = "bar-right";
inline constexpr const char* PROGRESS_LINE_ID = "bar-progress-line";

[[nodiscard]] framework::ui::Element player_bar();

// The 2 px line along the bar's top edge whose width is the playing position over the duration.
[[nodiscard]] framework::ui::Element bar_progress_line();

}  // namespace tolvex::pages
