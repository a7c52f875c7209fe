#pragma once
// The classic main window's frame: 275 × 116 skin pixels, or 275 × 14 while shaded, holding the full or
// shaded content and over it the title strip, which moves the window, shades it on a double press,
// shows the skin's active or inactive title bar and carries the options, minimise, shade and close
// buttons. Shading writes one settings field; the frame follows it without being rebuilt.
// Engine thread only; built once per classic player root.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "framework/ui/image/image.h"
#include "pages/classic/classic_player_root.h"
#include "skins/classic/classic_skin.h"

#include <optional>

namespace tolvex::pages::classic {

using ImageSignal = framework::reactive::Signal<std::optional<framework::ui::Image>>;

struct MainWindowInputs {
    skins::ClassicSkinRef skin;
    float scale = 1.0f;
    DragRecord drag;
    framework::reactive::Signal<bool> active;
    ImageSignal main_image;
    ImageSignal shade_image;
};

[[nodiscard]] framework::ui::Element main_window_frame(const MainWindowInputs& inputs);

// The `main_shaded` field, tracked.
[[nodiscard]] bool read_main_shaded();

// The title bar's sprite name for the shading and the window's activation.
[[nodiscard]] const char* title_bar_sprite_name(bool shaded, bool active);

}  // namespace tolvex::pages::classic
