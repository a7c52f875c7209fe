#pragma once
// The classic main window's full form: the skin's main bitmap, 275 × 116 skin pixels, and every control
// placed on it at its skin coordinates times the scale: the status and work lights, the visualiser
// place, the channel lights, the equalizer and playlist toggles and the transport buttons. Each picture
// follows the player or the settings it shows; nothing polls.
// Engine thread only; built anew each time the window leaves its shaded form.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "framework/ui/input/events.h"
#include "player/store/player_types.h"
#include "skins/classic/classic_skin.h"

#include <optional>

namespace tolvex::pages::classic {

[[nodiscard]] framework::ui::Element main_window(
    skins::ClassicSkinRef skin, float scale,
    framework::reactive::Signal<std::optional<framework::ui::Image>> main_image);

// The sprite names the lights show.
[[nodiscard]] const char* play_status_sprite_name(player::PlaybackStatus status);
[[nodiscard]] const char* work_light_sprite_name(player::PlaybackStatus status);
// Mono and stereo: a current track, not stopped, and one channel (mono) or any other count (stereo).
[[nodiscard]] bool mono_lit(bool has_track, player::PlaybackStatus status, std::uint32_t channels);
[[nodiscard]] bool stereo_lit(bool has_track, player::PlaybackStatus status, std::uint32_t channels);

// The visualiser place's press: Ctrl or Meta opens the mode menu, any other press steps the mode.
void vis_click(const framework::ui::Modifiers& modifiers);

}  // namespace tolvex::pages::classic
