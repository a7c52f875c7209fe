/*
 * Builds the classic player's window declaration and the live values it depends on, then opens it.
 * The host measures the work area once, derives the scale and always-on-top memos from the
 * settings, and passes them on with the active flag. The title, shape and floating state are
 * sources that read signals and memos, so they follow the skin and the settings while the window
 * stays open. The content reports its card's size back through a signal that the shape reads.
 */
#include "pages/classic/classic_window.h"

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_placement.h"
#include "framework/desktop/window_shape.h"
#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/theme/theme_state.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_player_window.h"
#include "pages/classic/classic_stack.h"
#include "settings/settings_store.h"
#include "skins/library/skins_store.h"

#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

std::string classic_window_title() {
    const auto skin = skins::current_classic_skin();
    // The outer value and the skin reference inside it can each be empty, so both are tested
    // before the title is read.
    if (!skin || !*skin)
        return "Winamp";
    return "Winamp \u2014 " + (*skin)->title;
}

fw::desktop::WindowDeclaration skinned_window_base(std::string id, reactive::Memo<bool> always_on_top) {
    fw::desktop::WindowDeclaration window;
    window.id = std::move(id);
    window.title_bar = fw::desktop::TitleBarOptions{.platform_title_bar_hidden = true,
                                                    .height = 0,
                                                    .offset_for_window_controls = false,
                                                    .maximises_on_double_press = false};
    window.keeps_placement = true;
    window.resizable = false;
    window.maximizable = false;
    window.transparent = true;
    // The memo is wrapped in a source rather than read here, so a change of the setting reaches
    // the open window without a new declaration.
    window.always_on_top = fw::ui::Source<bool>([always_on_top] { return always_on_top.get(); });
    window.size_to_content = true;
    return window;
}

// The kept placement's top left corner picks the screen. With two 1920x1080 screens side by side
// from x = 0, a window kept at (2000, 50) gets the second one; one kept at (-40, 50) lies on
// neither and falls back to the first in the list. No screens at all gives an empty size.
QSize classic_work_area() {
    const auto screens = fw::desktop::available_screens();
    if (screens.empty())
        return {};
    if (const auto kept = fw::desktop::load_placement(CLASSIC_WINDOW_ID))
        for (const QRect& screen : screens)
            if (screen.contains(kept->bounds.topLeft()))
                return screen.size();
    return screens.front().size();
}

QRegion classic_window_shape(float scale, std::optional<QSizeF> card) {
    const auto skin = skins::current_classic_skin();
    // A loaded skin decides alone, even when its outline is the empty region; the card counts only
    // without a skin.
    if (skin && *skin)
        return classic_stack_shape(**skin, read_classic_stack(), scale);
    // Without a compositor the corners outside the card's rounding would show black.
    if (!card)
        return {};
    const float radius = fw::ui::theme_number(NO_SKIN_CARD_RADIUS).value_or(NO_SKIN_CARD_RADIUS_PX);
    return fw::desktop::shape_from_rounded_rect(*card, radius);
}

fw::desktop::WindowDeclaration classic_window_declaration(reactive::Signal<bool> active, reactive::Memo<float> scale,
                                                          reactive::Memo<bool> always_on_top) {
    fw::desktop::WindowDeclaration window = skinned_window_base(CLASSIC_WINDOW_ID, always_on_top);
    window.title = fw::ui::Source<std::string>([] { return classic_window_title(); });
    // Empty until the content first reports a size. Setting it reruns the shape source below,
    // which is how the rounded outline comes to follow the laid out card.
    const auto card = reactive::create_signal(std::optional<QSizeF>());
    window.shape = fw::ui::Source<QRegion>([scale, card] { return classic_window_shape(scale.get(), card.get()); });
    // The shadow is asked for, though X11 draws none around a frameless window.
    window.shadow = true;
    window.content = [active, scale, card] {
        return classic_player_window(active, scale,
                                     [card](fw::ui::layout::Size size) { card.set(QSizeF(size.width, size.height)); });
    };
    window.hooks.on_close_request = close_skinned_player;
    return window;
}

void close_skinned_player(fw::desktop::CloseRequest& request) {
    if (request.handled)
        return;
    // Marked before the close rule runs, so a later handler sees the request as taken.
    request.handled = true;
    close_classic_player();
}

Element skinned_player_host() {
    const auto active = reactive::create_signal(true);
    // The column is drawn smaller than asked when it would not fit the screen it opens on.
    const QSize area = classic_work_area();
    // The area is captured by value, so the scale follows the settings but not a later move to
    // another screen. Fitting the unshaded size keeps the scale steady while windows are shaded.
    const auto scale = reactive::create_memo([area] {
        const float wanted =
            settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp_scale; });
        return fitted_classic_scale(wanted, classic_stack_fit_size(read_classic_stack()), area);
    });
    const auto always_on_top = reactive::create_memo([] {
        return settings::use_settings_ctx().with([](const settings::Settings& s) { return s.winamp.always_on_top; });
    });
    (void)fw::desktop::DesktopWindow::open(classic_window_declaration(active, scale, always_on_top));
    return fw::ui::box(fw::ui::Style().absolute().width(0).height(0)).test_id("skin-player-host");
}

}  // namespace tolvex::pages::classic
