#include "pages/frame/page_column.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "shell/width_class.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

constexpr float NARROW_SIDE_PX = 16.0f;
constexpr float SIDE_PX = 32.0f;
constexpr float BOTTOM_PX = 40.0f;
constexpr float SECTION_GAP_PX = 28.0f;

}  // namespace

Element page_column(Element content) {
    content.style(style()
                      .padding_x([] { return Len(shell::is_narrow() ? NARROW_SIDE_PX : SIDE_PX); })
                      .padding_bottom(BOTTOM_PX)
                      .gap(SECTION_GAP_PX)
                      .padding_top([] { return Len(shell::top_inset() + PAGE_COLUMN_TOP_PX); })
                      .shrink(0));
    content.test_id(PAGE_COLUMN_CONTENT_TEST_ID);
    return fw::ui::vertical_scroll(style().flex(1, 1, Len(0)).min_height(0))
        .test_id(PAGE_COLUMN_TEST_ID)
        .child(content);
}

}  // namespace tolvex::pages
