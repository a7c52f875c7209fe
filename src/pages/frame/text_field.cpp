#include "pages/frame/text_field.h"

#include "framework/ui/element/ui.h"
#include "framework/ui/text_input/text_input.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "shell/style_tokens.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

Element text_field(fw::reactive::Signal<std::string> text, std::string placeholder, std::optional<kit::Icon> icon,
                   std::function<void()> on_submit, FieldEcho echo) {
    fw::ui::TextInputProps props;
    props.secret = echo == FieldEcho::Hidden;
    props.value = text;
    props.placeholder = std::move(placeholder);
    props.on_submit = std::move(on_submit);
    if (icon)
        props.leading = [icon = *icon] {
            return kit::icon_element(icon, 15).style(style().colour(fw::ui::token("muted-foreground")).shrink(0));
        };
    return fw::ui::text_input(std::move(props), style()
                                                    .height(36)
                                                    .padding_x(12)
                                                    .gap(8)
                                                    .radius_from([] { return shell::theme_radius_sm(); })
                                                    .background(fw::ui::token("background"))
                                                    .colour(fw::ui::token("foreground"))
                                                    .font_size(13.5f)
                                                    .border(1, fw::ui::token("input"))
                                                    .focus_within(style().border_colour(fw::ui::token("ring")))
                                                    .transition(kit::entrance_transition("all", 120)))
        .test_id(TEXT_FIELD_TEST_ID);
}

}  // namespace tolvex::pages
