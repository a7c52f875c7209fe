#pragma once
// The classic equalizer: its host (275 wide, 116 high, or 14 while shaded, clipped), the full window
// (background, title strip that moves the window, shade and close, the on, auto and presets buttons,
// the response graph, the preamp and ten band sliders with their frame backgrounds, the three level
// marks) and the one-line shade bar (small volume and balance sliders whose thumb sprite follows the
// value, expand and close). Every control reads the settings and writes through the equalizer's writers,
// so every view shows the same values. A sprite the skin lacks draws nothing; its control still works.
// Engine thread only; the sliders' drag state lives as long as the form that built them.

#include "framework/ui/element/element.h"
#include "pages/classic/classic_window_inputs.h"

#include <cstddef>
#include <string>

namespace tolvex::pages::classic {

[[nodiscard]] framework::ui::Element eq_window_host(const ClassicWindowInputs& inputs);
[[nodiscard]] framework::ui::Element eq_window(const ClassicWindowInputs& inputs);
[[nodiscard]] framework::ui::Element eq_shade_bar(const ClassicWindowInputs& inputs);

// One vertical equalizer slider: k 0..9 a band, 10 the preamp, at track x in skin pixels.
[[nodiscard]] framework::ui::Element eq_slider(const skins::ClassicSkinRef& skin, float scale, std::size_t k, float x,
                                               std::string label);

// The shade bar's thumb names by fraction: the first below 0.33, the last above 0.66, else the middle.
[[nodiscard]] const char* shade_thumb_name(float fraction, const char* low, const char* middle, const char* high);

}  // namespace tolvex::pages::classic
