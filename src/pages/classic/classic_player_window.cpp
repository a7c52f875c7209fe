/*
 * Builds the content of the classic player's window. An effect feeds the window's activation
 * through the step function and writes the result to the caller's flag, while a reactive child
 * builds the player root. The effect and the raise hooks are set up just when an open window is
 * found; the root is shown either way.
 */
#include "pages/classic/classic_player_window.h"

#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_kinds.h"
#include "pages/classic/classic_player_root.h"
#include "pages/classic/skin_raise.h"
#include "skins/library/skins_store.h"

#include <memory>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

std::optional<bool> active_flag_change(std::optional<std::optional<bool>> previous, std::optional<bool> now) {
    // The outer optional says whether there was an earlier report, the inner one what it said:
    // unknown followed by true gives true, true followed by true gives nothing.
    if (!previous || !now || *previous == now)
        return std::nullopt;
    return *now;
}

Element classic_player_window(reactive::Signal<bool> active, reactive::Memo<float> scale, CardSizeSink on_card_size) {
    const auto window = fw::desktop::use_window();
    if (window && window->is_open()) {
        auto last = std::make_shared<std::optional<std::optional<bool>>>();
        (void)reactive::create_effect([window = *window, active, last] {
            if (!window.is_open())
                return;
            const std::optional<bool> now = window->is_active();
            const auto change = active_flag_change(*last, now);
            *last = now;
            if (change)
                reactive::untrack([&] { active.set(*change); });
        });
    }
    if (window && window->is_open()) {
        raise_on_skin_change(raise_target(*window));
        raise_new_container_window(raise_target(*window));
    }
    return fw::ui::box(fw::ui::Style().align_items(fw::ui::layout::Align::FlexStart))
        .test_id("classic-player-window")
        .child(fw::ui::reactive_child([active, scale, on_card_size]() -> Element {
            // Both values are read outside the untracked part, so reads made while the root is
            // built cannot cause a rebuild.
            const auto skin = skins::current_classic_skin();
            const float s = scale.get();
            return reactive::untrack(
                [&] { return classic_player_root(skin.value_or(nullptr), active, DragRecord{}, s, on_card_size); });
        }));
}

}  // namespace tolvex::pages::classic
