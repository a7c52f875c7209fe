#include "skins/library/skin_choice.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "kit/toast/toast_host.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"

#include <optional>

namespace tolvex::skins {

namespace rx = framework::reactive;

rx::Signal<std::uint64_t> use_skin_revision() {
    // Kept in the runtime's own slot: a runtime made again (each test makes its own) starts a fresh
    // counter, and a handle of an ended runtime is never read (its row may name another node now).
    static const rx::ThreadSlot<rx::Signal<std::uint64_t>> revision("the skin revision is made on first use");
    if (!revision.is_set())
        revision.set(rx::with_owner(rx::root_owner(), [] { return rx::create_signal(std::uint64_t{0}); }));
    return revision.get();
}

framework::tasks::Task<> use_skin_task(std::string file) {
    auto activated = co_await activate_skin(std::move(file));
    if (!activated) {
        kit::toast_error(std::move(activated.error()));
        co_return;
    }
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
    const auto revision = use_skin_revision();
    revision.set(revision.get_untracked() + 1);
}

}  // namespace tolvex::skins
