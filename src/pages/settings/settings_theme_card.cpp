#include "pages/settings/settings_theme_card.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "pages/settings/settings_rows.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::i18n::tr;
using fw::ui::Element;
using fw::ui::style;

Element settings_theme_card() {
    Element texts = fw::ui::box(style().gap(2));
    texts.child(fw::ui::text(tr("themes.title")).style(style().font_size(14).font_weight(600)));
    texts.child(
        fw::ui::text(tr("themes.help")).style(style().font_size(12.5f).colour(fw::ui::token("muted-foreground"))));
    return settings_card(16).test_id(SETTINGS_THEME_CARD_TEST_ID).child(texts);
}

}  // namespace tolvex::pages
