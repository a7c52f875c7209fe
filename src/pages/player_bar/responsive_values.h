#pragma once
// The player bar's measures by window width: the bar's height, side padding and gap between its groups
// by the narrow flag, the track button's declared width by the wide flag, the flex of the centre and
// right groups (they share the free width unless the window is narrow), the artwork tile's size, and
// the bar's background colour ("player", or "card" for a theme without it).
// The numbers are pure; the style bindings read the flags and run on the engine thread.

#include "framework/reactive/memo.h"
#include "framework/ui/style/colour_value.h"
#include "framework/ui/style/style.h"

namespace tolvex::pages {

[[nodiscard]] float bar_height(bool narrow);         // 72 px narrow, else 88
[[nodiscard]] float bar_padding(bool narrow);        // left and right: 8 px narrow, else 16
[[nodiscard]] float bar_gap(bool narrow);            // between the bar's groups: 8 px narrow, else 16
[[nodiscard]] float bar_side_width(bool wide);       // the track button: 280 px wide, else 0
[[nodiscard]] float artwork_tile_size(bool narrow);  // 44 px narrow, else 52
// The placeholder note inside a tile: 0.42 of the tile, never under 12 px.
[[nodiscard]] float artwork_icon_size(float tile_size);

// While narrow: no growing and no shrinking (each group keeps its content's width); otherwise grow 1,
// shrink 1 and basis 0, so the groups share the free width equally whatever their content.
[[nodiscard]] framework::ui::Style group_flex(framework::reactive::Memo<bool> narrow);

// The bar's background: the theme's "player" colour, else its "card" colour.
[[nodiscard]] framework::ui::ColourValue bar_background();

}  // namespace tolvex::pages
