#include "windows/main_window_view.h"

#include "framework/desktop/window_registry.h"
#include "framework/ui/element/ui.h"
#include "player/host/session_driver.h"
#include "windows/window_store.h"

namespace tolvex::windows {

namespace ui = framework::ui;

namespace {

constexpr const char* APP_NAME = "Tolvex";

// The brand mark: a rounded square in the brand gradient, the colours the themes recolour.
ui::Element brand_mark() {
    const ui::LinearGradient gradient{
        ui::GradientDirection::to(1, 1),
        {{ui::token("brand-from", "primary"), std::nullopt},
         {ui::token("brand-via", "primary"), std::nullopt},
         {ui::token("brand-to", "primary"), std::nullopt}}};
    return ui::box(ui::style()
                       .size(ui::Len(72), ui::Len(72))
                       .radius(ui::RadiusValue::theme("radius-xl", 24))
                       .gradient(gradient)
                       .shadow_preset("lg", ui::token("glow", "primary").alpha(0.45f)))
        .test_id("brand-mark");
}

}  // namespace

ui::Element main_window_view() {
    // 1. The window this content is built in goes into the window store.
    use_windows_store().set(framework::desktop::use_window());
    // The playback host's driver: opens the current item whenever the player asks for it.
    (void)player::create_session_driver();
    // 2. The root element fills the window.
    return ui::box(ui::style()
                       .grow(1)
                       .shrink(1)
                       .basis(ui::Len(0))
                       .height(ui::percent(100))
                       .center()
                       .gap(20)
                       .background(ui::token("background"))
                       .colour(ui::token("foreground")))
        .test_id(MAIN_WINDOW_ROOT_ID)
        .child(brand_mark())
        .child(ui::text(std::string(APP_NAME))
                   .style(ui::style().font_size(34).font_weight(600).letter_spacing(-0.5f))
                   .test_id("app-name"));
}

}  // namespace tolvex::windows
