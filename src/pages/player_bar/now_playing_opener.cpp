/*
 * Builds the expand button and routes its press through one function that raises the shell's open
 * flag; nothing here builds or closes the view itself.
 */
#include "pages/player_bar/now_playing_opener.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "shell/shell_flags.h"

namespace tolvex::pages {

namespace fw = framework;

namespace {

constexpr float OPENER_BUTTON_PX = 34.0f;
constexpr float OPENER_ICON_PX = 16.0f;

}  // namespace

void open_now_playing() {
    shell::set_now_playing_open(true);
}

fw::ui::Element open_now_playing_button() {
    const std::string label = fw::i18n::tr("player.open_now_playing");
    // The button shows only an icon, so the same translated text serves as its accessible label
    // and its hint. Refusing to shrink keeps it 34 px wide in a crowded row.
    fw::ui::Element button =
        kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Medium, kit::ControlShape::Pill)
            .style(fw::ui::style().width(OPENER_BUTTON_PX).shrink(0))
            .label(label)
            .hint(label)
            .test_id(OPEN_NOW_PLAYING_BUTTON_ID)
            .child(kit::icon_element(kit::Icon::Expand, OPENER_ICON_PX));
    return kit::on_press(button, [] { open_now_playing(); });
}

}  // namespace tolvex::pages
