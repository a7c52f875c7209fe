#pragma once
// The transport buttons shared by the player bar and the now-playing page: previous, play/pause and next.
// Each press calls one player action; the buttons stay enabled in every status (the actions handle an
// empty queue). The play/pause button is a brand-gradient disc that shows "pause" while the player plays
// or loads and "play" otherwise; every change of status pops its icon (60 % then a spring back to full
// size, with a slight overshoot) while the disc keeps its size, unless motion is reduced.
// Engine thread only; built inside the calling view and released with it.

#include "framework/ui/animation/spring.h"
#include "framework/ui/element/element.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* PREVIOUS_BUTTON_ID = "previous-button";
inline constexpr const char* PLAY_PAUSE_BUTTON_ID = "play-pause-button";
inline constexpr const char* PLAY_PAUSE_ICON_ID = "play-pause-icon";
inline constexpr const char* NEXT_BUTTON_ID = "next-button";

// The player bar's disc and the now-playing page's.
inline constexpr float BAR_PLAY_PAUSE_PX = 42.0f;
inline constexpr float PAGE_PLAY_PAUSE_PX = 60.0f;

// A response of 0.26 s with a damping ratio of 0.6.
inline constexpr framework::ui::animation::Spring PLAY_PAUSE_POP_SPRING{584.00037, 28.999321, 1.0};
inline constexpr float PLAY_PAUSE_POP_FROM = 0.6f;

// The icon box of a disc of that size: 0.42 of it (17.64 px at 42, 25.2 px at 60).
[[nodiscard]] float play_pause_icon_size(float size);

// `label` is the already localised "player.previous" / "player.next".
[[nodiscard]] framework::ui::Element previous_button(std::string label);
[[nodiscard]] framework::ui::Element play_pause_button(float size);
[[nodiscard]] framework::ui::Element next_button(std::string label);

}  // namespace tolvex::pages
