#include "pages/classic/classic_player_window.h"

#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/element_kinds.h"
#include "pages/classic/classic_player_root.h"
#include "skins/library/skin_choice.h"
#include "skins/library/skins_store.h"

#include <chrono>
#include <memory>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

std::optional<bool> active_flag_change(std::optional<std::optional<bool>> previous, std::optional<bool> now) {
    if (!previous || !now || *previous == now)
        return std::nullopt;
    return *now;
}

Element classic_player_window(reactive::Signal<bool> active, reactive::Memo<float> scale) {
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
        // After a skin choice the window comes to the front 60 ms later; a later choice within that time
        // takes the earlier one's place, and a closed window gets nothing.
        const auto revision = skins::use_skin_revision();
        auto seen = std::make_shared<std::uint64_t>(revision.get_untracked());
        auto pending = std::make_shared<std::optional<fw::tasks::TaskHandle>>();
        (void)reactive::create_effect([window = *window, revision, seen, pending] {
            const std::uint64_t now = revision.get();
            if (now == *seen)
                return;
            *seen = now;
            if (*pending)
                (*pending)->cancel();
            *pending = fw::tasks::spawn_local([window]() -> fw::tasks::Task<void> {
                co_await fw::tasks::sleep(std::chrono::milliseconds(60));
                if (window.is_open())
                    window.focus();
            });
        });
    }
    return fw::ui::box(fw::ui::Style().align_items(fw::ui::layout::Align::FlexStart))
        .test_id("classic-player-window")
        .child(fw::ui::reactive_child([active, scale]() -> Element {
            const auto skin = skins::current_classic_skin();
            const float s = scale.get();
            return reactive::untrack(
                [&] { return classic_player_root(skin.value_or(nullptr), active, DragRecord{}, s); });
        }));
}

}  // namespace tolvex::pages::classic
