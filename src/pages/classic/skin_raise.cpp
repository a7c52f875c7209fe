/*
 * Brings windows forward after a short delay, either on each skin change or once for a new window.
 * Both paths work through the three callbacks of a RaiseTarget, and both ask whether the window is
 * still open right before focusing it.
 */
#include "pages/classic/skin_raise.h"

#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "skins/library/skin_choice.h"

#include <memory>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;

RaiseTarget raise_target(const fw::desktop::WindowHandle& window) {
    return {[window] { return window.is_open(); }, [window] { window.focus(); },
            [window] {
                const auto main = fw::desktop::main_window();
                // The order matters: the cases with nothing to wait for come first, and the
                // exposure test is reached only for another, visible main window.
                return !main || !main->is_open() || main->get() == window.get() ||
                       (*main)->visibility() != fw::desktop::WindowVisibility::Visible || (*main)->is_exposed();
            }};
}

namespace {

fw::tasks::Task<void> raise_window_task(RaiseTarget target) {
    co_await fw::tasks::sleep(RAISE_DELAY);
    if (target.is_open())
        target.focus();
}

// Runs under the owner of the window's content: the watch ends with it.
fw::tasks::Task<void> raise_once_settled_task(RaiseTarget target) {
    co_await fw::tasks::sleep(RAISE_DELAY);
    if (!target.main_window_settled) {
        if (target.is_open())
            target.focus();
        co_return;
    }
    // Shared by all runs of the effect, so later changes of the main window can't raise this one
    // again.
    auto raised = std::make_shared<bool>(false);
    (void)reactive::create_effect([target = std::move(target), raised] {
        if (*raised || !target.main_window_settled())
            return;
        *raised = true;
        // Untracked, so the effect depends on the main window's state alone.
        reactive::untrack([&] {
            if (target.is_open())
                target.focus();
        });
    });
}

}  // namespace

void raise_on_skin_change(RaiseTarget target) {
    const auto revision = skins::use_skin_revision();
    // Starts at the present revision, so the effect's first run finds no change and raises
    // nothing.
    auto seen = std::make_shared<std::uint64_t>(revision.get_untracked());
    // A task spawned in the body is cancelled when the body runs again and when the owner ends.
    (void)reactive::create_effect([target = std::move(target), revision, seen] {
        const std::uint64_t now = revision.get();
        if (now == *seen)
            return;
        *seen = now;
        (void)fw::tasks::spawn_local(raise_window_task(target));
    });
}

void raise_new_container_window(RaiseTarget target) {
    (void)fw::tasks::spawn_local(raise_once_settled_task(std::move(target)));
}

}  // namespace tolvex::pages::classic
