#pragma once
// The equalizer's response picture: the skin's graph background, the preamp line at its level, and a
// smooth curve through the ten band gains (twice the Catmull-Rom interpolation at each of 113 columns,
// +12 dB on row 0, 0 dB on row 9, −12 dB on row 18), each painted pixel in its own row's line colour
// (opaque green without one) and every row between neighbouring columns filled, so a steep curve has no
// gaps. Painted afresh from the settings on each change, whether or not the equalizer is on.
// Pure (any thread) except eq_graph_image, which reads the settings and runs on the engine thread.

#include "settings/settings.h"
#include "skins/classic/classic_skin.h"

#include <optional>

namespace tolvex::pages::classic {

// The canvas for a curve over the skin's pieces; none without a graph background.
[[nodiscard]] std::optional<skins::SkinBitmap> eq_graph_canvas(const skins::ClassicSkin& skin, const settings::Eq& eq);
// The row (0..18) a value lands on: value / −12 × 9 + 9, rounded half away from zero (NaN gives 0).
[[nodiscard]] int eq_graph_row(float value);

// The picture of the stored curve (tracked), or none.
[[nodiscard]] std::optional<framework::ui::Image> eq_graph_image(const skins::ClassicSkin& skin);

}  // namespace tolvex::pages::classic
