#pragma once
// The volume control: a round mute button followed by the volume slider, in a row of a given width (the
// player bar's is 150 px, the now-playing page's 220). The slider shows the stored volume and writes it on
// a click or at the end of a drag; the writer clamps it, saves the settings and sends the volume to what
// plays. Muting remembers the volume it took away, and unmuting brings it back (at least 0.1); each
// control remembers for itself, starting from 0.8, and the slider never changes what is remembered.
// Engine thread only; stops with "settings::init runs in the root" before the settings exist.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* VOLUME_CONTROL_ID = "volume-control";
inline constexpr const char* MUTE_BUTTON_ID = "mute-button";
inline constexpr const char* VOLUME_SLIDER_ID = "volume-slider";

inline constexpr float BAR_VOLUME_WIDTH_PX = 150.0f;
inline constexpr float FIRST_REMEMBERED_VOLUME = 0.8f;
inline constexpr float LOWEST_UNMUTED_VOLUME = 0.1f;

// What a press of the mute button sets, given the volume now and the remembered one; `remembered` takes
// the volume that muting took away.
[[nodiscard]] float volume_after_mute_press(float volume, float& remembered);

[[nodiscard]] framework::ui::Element volume_control(float width);

}  // namespace tolvex::pages
