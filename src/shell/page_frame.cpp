/*
 * Lays out the shared page frame and the pieces of its title row. page_frame stacks a header of
 * fixed height share over a body that takes the remaining height, and header_row builds the usual
 * content of that header from page_titles and the action buttons. Width-dependent paddings are
 * handed to the styles as functions, so they are worked out again when the window crosses the
 * narrow limit while the elements stay in place.
 */
#include "shell/page_frame.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"
#include "shell/width_class.h"
#include "shell/window_controls.h"

#include <algorithm>
#include <chrono>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;
using namespace std::chrono_literals;

namespace {

// Both the header's side padding and the right padding in header_row come from this number; if
// they used different values, the action buttons would no longer line up with the space kept for
// the window controls.
float page_gutter_px() {
    return is_narrow() ? 16.0f : 32.0f;
}

}  // namespace

Len page_gutter() {
    return Len(page_gutter_px());
}

// In both widths this is 12 px less than the page gutter (16 - 4 and 32 - 20), so the body's box
// reaches 12 px further out on each side than the title. Change the two pairs together to keep
// that offset.
Len page_body_gutter() {
    return Len(is_narrow() ? 4 : 20);
}

Element page_frame(Element header, fw::ui::Child body) {
    // page_gutter is passed as a function and not called here; a call would freeze the padding at
    // the width the window had when the page was built.
    Element header_area = fw::ui::box(style()
                                          .padding_x(page_gutter)
                                          .padding_top([] { return Len(28 + top_inset()); })
                                          .padding_bottom(12)
                                          .gap(kit::SPACE_XL_PX)
                                          .shrink(0))
                              .child(header);
    // The minimum height of 0 lets the body become shorter than its content; otherwise a long list
    // would stretch it past the frame.
    Element body_area = fw::ui::box(style().flex(1, 1, Len(0)).min_height(0).padding_x(page_body_gutter))
                            .test_id(PAGE_BODY_TEST_ID)
                            .child(body);
    return fw::ui::box(style().flex(1, 1, Len(0)).min_height(0))
        .test_id(PAGE_FRAME_TEST_ID)
        .child(header_area)
        .child(body_area);
}

Element page_title(std::string title) {
    return fw::ui::text(std::move(title))
        .style(style().font_size(kit::TEXT_6XL_PX).font_weight(700).letter_spacing(-0.5f).one_line())
        .test_id(PAGE_TITLE_TEST_ID)
        .role(fw::ui::Role::Heading);
}

Element page_subtitle(SubtitleText text, SubtitleLines lines) {
    fw::ui::Style look = style().font_size(kit::TEXT_BASE_PX).colour(fw::ui::token("muted-foreground"));
    if (lines == SubtitleLines::One)
        look.one_line();
    return fw::ui::text([f = std::move(text)] { return f(); }).style(look).test_id(PAGE_SUBTITLE_TEST_ID);
}

// The column may shrink below its text's width, which lets the one-line title be cut instead of
// pushing the actions away.
Element page_titles(std::string title, std::optional<SubtitleText> subtitle, SubtitleLines lines) {
    Element titles = fw::ui::box(style().gap(kit::SPACE_XS_PX).min_width(0).shrink(1));
    titles.child(page_title(std::move(title)));
    if (subtitle)
        titles.child(page_subtitle(std::move(*subtitle), lines));
    return titles;
}

// An empty `actions` still adds an empty action row, which is what titled_frame relies on for a
// title alone.
Element header_row(std::string title, std::optional<SubtitleText> subtitle, std::vector<Element> actions) {
    Element title_block = page_titles(std::move(title), std::move(subtitle), SubtitleLines::Wrap);
    Element action_row = fw::ui::box(style().row().items_center().gap(kit::SPACE_MD_PX).shrink(0));
    for (const Element& action : actions)
        action_row.child(action);
    // The title row lies in the window's title strip: its end keeps clear of the window's controls.
    Element row = fw::ui::box(style()
                                  .padding_right([] {
                                      // The header area already keeps one gutter free at the
                                      // right, so it is subtracted from the room needed. For
                                      // controls 100 px wide, the padding is 100 + 8 - 32 = 76 in
                                      // a wide window and 92 in a narrow one, 108 px from the edge
                                      // either way. The max keeps it from going negative when the
                                      // gutter alone is enough.
                                      return Len(std::max(0.0f, WINDOW_CONTROLS_WIDTH_PX + 8.0f - page_gutter_px()));
                                  })
                                  .row()
                                  .wrap()
                                  .align_items(fw::ui::layout::Align::FlexEnd)
                                  .justify(fw::ui::layout::Justify::SpaceBetween)
                                  .gap(kit::SPACE_XL_PX))
                      .child(title_block)
                      .child(action_row);
    kit::play_entrance(row, {.duration = 360ms, .from_y = 8.0f});
    return row;
}

Element header_column() {
    return fw::ui::box(style().gap(kit::SPACE_XL_PX));
}

Element titled_frame(std::string title) {
    return page_frame(header_row(std::move(title), std::nullopt, {}), fw::ui::box());
}

}  // namespace tolvex::shell
