#include "pages/player_bar/seek_row.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "pages/player_bar/seek_slider.h"
#include "pages/player_bar/seek_values.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float ROW_GAP_PX = kit::SPACE_LG_PX;
constexpr float TIME_SIZE_PX = 11.5f;  // tabular times in a fixed 42 px column: a metric of the seek row
constexpr float TIME_WIDTH_PX = 42.0f;

fw::ui::Style time_style() {
    return style()
        .font_size(TIME_SIZE_PX)
        .tabular_figures()
        .width(TIME_WIDTH_PX)
        .shrink(0)
        .no_wrap()
        .colour(fw::ui::token("muted-foreground"));
}

// A station has nothing to seek: the live badge while it is on the air; after it failed, stopped or
// paused an empty space of the badge's width, so the times keep their places and nothing says live.
Element radio_seek_area() {
    return fw::ui::box(style().grow(1).shrink(1).basis(fw::ui::px(0)).row().height(LIVE_BADGE_HEIGHT_PX))
        .child(
            fw::ui::show_when([] { return is_live_radio_item(); }, [] { return fw::ui::Built(player_live_badge()); }));
}

}  // namespace

Element seek_row() {
    return fw::ui::box(style().row().items_center().gap(ROW_GAP_PX).width(fw::ui::percent(100)))
        .test_id(SEEK_ROW_ID)
        .child(fw::ui::text([] { return elapsed_text(); })
                   .style(time_style().text_align(fw::ui::TextAlign::Right))
                   .test_id(ELAPSED_TEXT_ID))
        .child(fw::ui::show_when([] { return is_not_radio_item(); }, [] { return fw::ui::Built(seek_slider()); },
                                 [] { return fw::ui::Built(radio_seek_area()); }))
        .child(fw::ui::text([] { return duration_text(); }).style(time_style()).test_id(DURATION_TEXT_ID));
}

}  // namespace tolvex::pages
