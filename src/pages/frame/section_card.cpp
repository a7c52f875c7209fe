#include "pages/frame/section_card.h"

#include "framework/ui/style/colour_value.h"

namespace tolvex::pages {

namespace {
constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
}  // namespace

framework::ui::Style section_card_style() {
    using framework::ui::token;
    return framework::ui::style()
        .radius(framework::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX))
        .background(token("card"))
        .border(1, token("border"));
}

}  // namespace tolvex::pages
