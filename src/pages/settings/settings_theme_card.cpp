/*
 * Wraps the theme section in the shared settings card and puts the test id on the card itself, not
 * on the section.
 */
#include "pages/settings/settings_theme_card.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "pages/settings/settings_rows.h"
#include "pages/themes/theme_section.h"

namespace tolvex::pages {

using framework::ui::Element;

Element settings_theme_card() {
    return settings_card(kit::SPACE_XL_PX).test_id(SETTINGS_THEME_CARD_TEST_ID).child(theme_section());
}

}  // namespace tolvex::pages
