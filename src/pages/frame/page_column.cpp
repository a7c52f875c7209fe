#include "pages/frame/page_column.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "kit/controls/design_scale.h"
#include "shell/top_bar.h"
#include "shell/width_class.h"

#include <algorithm>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

constexpr float NARROW_SIDE_PX = 16.0f;
constexpr float SIDE_PX = 32.0f;
constexpr float BOTTOM_PX = 40.0f;
constexpr float SECTION_GAP_PX = kit::SPACE_4XL_PX;
// The scroll distance over which the strip's background comes in: about the page title's height.
constexpr float STRIP_FADE_PX = 24.0f;
// The scrollbar's track (framework/ui/scroll/scrollbar.h): left clear so the bar keeps its whole length;
// only the page's side padding lies under it.
constexpr float SCROLLBAR_TRACK_PX = 10.0f;

// The band of the title strip over the column, in the window's background, opaque once the column has
// scrolled STRIP_FADE_PX. It takes no presses: the buttons above it keep theirs.
Element title_strip_band(const Element& view) {
    return fw::ui::box(
               style()
                   .absolute()
                   .top(0)
                   .left(0)
                   .right(SCROLLBAR_TRACK_PX)
                   .height([] { return Len(shell::title_strip_over_page()); })
                   .background(fw::ui::token("background"))
                   .opacity([view] { return std::clamp(fw::ui::scroll_position(view) / STRIP_FADE_PX, 0.0f, 1.0f); })
                   .pointer_events(fw::ui::PointerEvents::None))
        .test_id(PAGE_COLUMN_STRIP_TEST_ID);
}

}  // namespace

Element page_column(Element content, ColumnPlace place) {
    content.style(style()
                      .padding_x([] { return Len(shell::is_narrow() ? NARROW_SIDE_PX : SIDE_PX); })
                      .padding_bottom(BOTTOM_PX)
                      .gap(SECTION_GAP_PX)
                      .padding_top([] { return Len(shell::top_inset() + PAGE_COLUMN_TOP_PX); })
                      .shrink(0));
    content.test_id(PAGE_COLUMN_CONTENT_TEST_ID);
    Element view =
        fw::ui::vertical_scroll(style().flex(1, 1, Len(0)).min_height(0)).test_id(PAGE_COLUMN_TEST_ID).child(content);
    if (place == ColumnPlace::UnderHeader)
        return view;
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0)).child(view).child(title_strip_band(view));
}

}  // namespace tolvex::pages
