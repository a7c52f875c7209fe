/*
 * Maps the two width flags to plain numbers, and wraps the flex choice in a binding so that a
 * style already in use follows the flag.
 */
#include "pages/player_bar/responsive_values.h"

#include "kit/controls/design_scale.h"

#include <algorithm>

namespace tolvex::pages {

namespace fw = framework;

namespace {
constexpr float ARTWORK_ICON_SHARE = 0.42f;
constexpr float ARTWORK_ICON_MIN_PX = 12.0f;
}  // namespace

float bar_height(bool narrow) {
    return narrow ? 72.0f : 88.0f;
}
float bar_padding(bool narrow) {
    return narrow ? 8.0f : 16.0f;
}
float bar_gap(bool narrow) {
    return narrow ? kit::SPACE_MD_PX : kit::SPACE_XL_PX;
}
float bar_side_width(bool wide) {
    return wide ? 280.0f : 0.0f;
}
float artwork_tile_size(bool narrow) {
    return narrow ? 44.0f : 52.0f;
}
// A 52 px tile gives 21.84 px and a 44 px tile 18.48; the minimum takes over for tiles below about
// 28.6 px.
float artwork_icon_size(float tile_size) {
    return std::max(tile_size * ARTWORK_ICON_SHARE, ARTWORK_ICON_MIN_PX);
}

fw::ui::Style group_flex(fw::reactive::Memo<bool> narrow) {
    // The flag is read inside the binding, not before it; read outside, the choice would be fixed
    // at build time.
    return fw::ui::style().bind([narrow] {
        if (narrow.get())
            return fw::ui::style().grow(0.0f).shrink(0.0f);
        return fw::ui::style().grow(1.0f).shrink(1.0f).basis(fw::ui::px(0));
    });
}

fw::ui::ColourValue bar_background() {
    return fw::ui::token("player", "card");
}

}  // namespace tolvex::pages
