/*
 * Returns a new style at each call, so padding added for one card leaves the others alone; its
 * colours are theme tokens, not fixed values.
 */
#include "pages/frame/section_card.h"

#include "framework/ui/style/colour_value.h"

namespace tolvex::pages {

namespace {
constexpr float SECTION_CARD_RADIUS_PX = 18.0f;
}  // namespace

framework::ui::Style section_card_style() {
    using framework::ui::token;
    return framework::ui::style()
        .radius(framework::ui::RadiusValue::theme("radius-lg", SECTION_CARD_RADIUS_PX))
        .background(token("card"))
        .border(1, token("border"));
}

}  // namespace tolvex::pages
