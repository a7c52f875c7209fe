/*
 * Stacks a badge, a title and a body in one centred column, adds the caller's action when there is
 * one, and starts the entrance on the finished block. Both texts are shown as given, so the caller
 * translates them.
 */
#include "pages/frame/empty_state.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"

#include <chrono>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;
using namespace std::chrono_literals;

Element empty_state_view(kit::Icon icon, std::string title, std::string body, std::optional<Element> action) {
    // A 64 px square needs a radius of 32 to be round; 9999 is far past that. shrink(0) keeps the
    // badge from being flattened where height is short.
    Element badge =
        fw::ui::box(style().size(64, 64).radius(9999).center().shrink(0).background(fw::ui::token("accent")));
    badge.child(kit::icon_element(icon, 28).style(style().colour(fw::ui::token("primary"))));
    Element block =
        fw::ui::box(style()
                        .items_center()
                        .justify(fw::ui::layout::Justify::Center)
                        .gap(kit::SPACE_LG_PX)
                        .padding_y(56)
                        .padding_x(24))
            .test_id(EMPTY_STATE_TEST_ID)
            .child(badge)
            .child(
                fw::ui::text(std::move(title))
                    .style(style().font_size(kit::TEXT_4XL_PX).font_weight(600).text_align(fw::ui::TextAlign::Center))
                    .test_id(EMPTY_STATE_TITLE_TEST_ID)
                    .role(fw::ui::Role::Text))
            .child(fw::ui::text(std::move(body))
                       .style(style()
                                  .font_size(kit::TEXT_BASE_PX)
                                  .max_width(380)
                                  .text_align(fw::ui::TextAlign::Center)
                                  .colour(fw::ui::token("muted-foreground"))));
    // Added last, so the button stands below the body; without an action the column gets no extra
    // child and so no extra gap.
    if (action)
        block.child(*action);
    // The block starts 12 px below its resting place and settles within 360 ms.
    kit::play_entrance(block, {.duration = 360ms, .from_y = 12.0f});
    return block;
}

}  // namespace tolvex::pages
