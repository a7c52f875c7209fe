#pragma once
// The classic main window's shaded form: a 275 × 14 strip over the title strip's "shade" picture with
// the mini visualiser (a press steps its mode), six transparent transport areas (play and pause always
// play and pause) and the mini position bar's place. Presses outside them reach the title strip.
// Engine thread only; built anew each time the window is shaded.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "skins/classic/classic_skin.h"

#include <functional>
#include <optional>
#include <string>

namespace tolvex::pages::classic {

[[nodiscard]] framework::ui::Element main_window_shade(
    skins::ClassicSkinRef skin, float scale,
    framework::reactive::Signal<std::optional<framework::ui::Image>> shade_image);

// A transparent hit area at skin pixels that keeps its presses, labelled, running `action`.
[[nodiscard]] framework::ui::Element labelled_hotspot(float scale, float x, float y, float w, float h,
                                                      std::string label, std::function<void()> action);

// The mini thumb's sprite for a position and duration: below a third, past two thirds, or between.
[[nodiscard]] const char* shade_thumb_sprite_name(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms);

}  // namespace tolvex::pages::classic
