#pragma once
// The seek slider and the live badge that stands in its place while a radio station is on the air. The slider
// shows the position over the duration and seeks on a click, or once at the end of a drag at the
// released position (never while the pointer moves); with no known duration it shows an empty fill and
// seeks nowhere. The badge is a thin muted rule on each side of a red "LIVE" pill whose dot breathes
// (opacity 1 to 0.3 and back over 1.8 s) while the stream connects or buffers, unless motion is reduced.
// Engine thread only; built inside the seek row and released with it.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* SEEK_SLIDER_ID = "seek-slider";
inline constexpr const char* LIVE_BADGE_ID = "live-badge";
inline constexpr const char* LIVE_DOT_ID = "live-dot";

inline constexpr float LIVE_BADGE_HEIGHT_PX = 18.0f;
inline constexpr float LIVE_PULSE_LOW = 0.3f;
inline constexpr int LIVE_PULSE_HALF_MS = 900;

[[nodiscard]] framework::ui::Element seek_slider();
[[nodiscard]] framework::ui::Element player_live_badge();

// The localised "radio.live" in upper case (LIVE, EN DIRECTO, AO VIVO).
[[nodiscard]] std::string live_badge_text();

}  // namespace tolvex::pages
