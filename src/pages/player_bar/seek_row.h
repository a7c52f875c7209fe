#pragma once
// The seek row shared by the player bar and the now-playing page: the elapsed time, the seek slider (or,
// while a radio station plays, the live badge) and the total time. Exactly one of slider and badge is
// present; they switch with the current track, and nothing is rebuilt as the position moves.
// Engine thread only.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* SEEK_ROW_ID = "seek-row";
inline constexpr const char* ELAPSED_TEXT_ID = "elapsed-text";
inline constexpr const char* DURATION_TEXT_ID = "duration-text";

[[nodiscard]] framework::ui::Element seek_row();
// The shell's name for the seek part of the bar.
[[nodiscard]] inline framework::ui::Element seek_area() {
    return seek_row();
}

}  // namespace tolvex::pages
