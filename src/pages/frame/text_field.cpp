/*
 * Builds the one-line filter box and works out how wide it must be to show its placeholder. Both
 * functions use the same text size, padding, gap and icon constants, so a change to one of them
 * reaches the drawn field and the measured width together. The caller's signal becomes the input's
 * value directly.
 */
#include "pages/frame/text_field.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/text/text_block.h"
#include "framework/ui/text_input/text_input.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "shell/style_tokens.h"

#include <cmath>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float TEXT_PX = kit::TEXT_LG_PX;
constexpr float PADDING_X_PX = 12.0f;
constexpr float GAP_PX = kit::SPACE_MD_PX;
constexpr float ICON_PX = 15.0f;
// The line editor's own margins around its text (Qt's QLineEdit: 2 px a side) and a pixel of rounding.
constexpr float EDITOR_MARGINS_PX = 5.0f;

}  // namespace

float width_for_placeholder(const std::string& placeholder) {
    fw::ui::TextBlock block;
    fw::ui::TextStyle text_style;
    text_style.size = TEXT_PX;
    text_style.no_wrap = true;
    (void)block.set_style(text_style);
    (void)block.set_text(placeholder);
    // The 2 px are the 1 px border on both sides. A placeholder measured at 150.3 px gives 151 +
    // 24 + 2 + 15 + 5 = 197 px plus the gap. The icon and its gap are counted even when the field
    // is built without an icon.
    return std::ceil(block.measure({}).width) + 2 * PADDING_X_PX + 2.0f + ICON_PX + GAP_PX + EDITOR_MARGINS_PX;
}

Element text_field(fw::reactive::Signal<std::string> text, std::string placeholder, std::optional<kit::Icon> icon,
                   std::function<void()> on_submit, FieldEcho echo) {
    fw::ui::TextInputProps props;
    props.secret = echo == FieldEcho::Hidden;
    props.value = text;
    props.placeholder = std::move(placeholder);
    props.on_submit = std::move(on_submit);
    // The icon is copied into the closure, which is kept in the props and must not refer to this
    // call's parameter. Without an icon no leading part is set.
    if (icon)
        props.leading = [icon = *icon] {
            return kit::icon_element(icon, ICON_PX).style(style().colour(fw::ui::token("muted-foreground")).shrink(0));
        };
    return fw::ui::text_input(std::move(props), style()
                                                    .height(36)
                                                    .padding_x(PADDING_X_PX)
                                                    .gap(GAP_PX)
                                                    .radius_from([] { return shell::theme_radius_sm(); })
                                                    .background(fw::ui::token("background"))
                                                    .colour(fw::ui::token("foreground"))
                                                    .font_size(TEXT_PX)
                                                    .border(1, fw::ui::token("input"))
                                                    .focus_within(style().border_colour(fw::ui::token("ring")))
                                                    .transition(kit::entrance_transition("all", 120)))
        .test_id(TEXT_FIELD_TEST_ID);
}

}  // namespace tolvex::pages
