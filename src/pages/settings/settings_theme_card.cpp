#include "pages/settings/settings_theme_card.h"

#include "framework/ui/element/ui.h"
#include "pages/settings/settings_rows.h"
#include "pages/themes/theme_section.h"

namespace tolvex::pages {

using framework::ui::Element;

Element settings_theme_card() {
    return settings_card(16).test_id(SETTINGS_THEME_CARD_TEST_ID).child(theme_section());
}

}  // namespace tolvex::pages
