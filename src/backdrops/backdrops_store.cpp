/*
 * Holds the decoded pictures and the set of running loads, and lets a lookup start the load it
 * needs. backdrop_image subscribes to the map, and for an unknown name starts a task whose
 * publish_backdrop notifies whoever looked. init has to come first on the thread, since lookups
 * and writers go through use_backdrops.
 */
#include "backdrops/backdrops_store.h"

#include "backdrops/backdrop_load.h"
#include "framework/desktop/app_core.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/spawn.h"

namespace tolvex::backdrops {

namespace {

namespace reactive = framework::reactive;

const reactive::ThreadSlot<BackdropsStore>& slot() {
    static const reactive::ThreadSlot<BackdropsStore> instance(BACKDROPS_MISSING_MESSAGE);
    return instance;
}

}  // namespace

void init() {
    slot().set(BackdropsStore{
        .images = reactive::create_signal(BackdropImages(), reactive::Compare::AlwaysChanged),
        .loading = std::make_shared<LoadingNames>(),
    });
}

bool has_backdrops_store() {
    return slot().is_set();
}

BackdropsStore use_backdrops() {
    return slot().get();
}

std::optional<framework::ui::Image> backdrop_image(std::string_view name) {
    const BackdropsStore store = use_backdrops();
    // The outer optional tells whether the name is in the map, the inner one whether it has a
    // picture. A remembered failure is therefore returned below as empty instead of being loaded
    // again.
    std::optional<std::optional<framework::ui::Image>> held = store.images.with([name](const BackdropImages& images) {
        const auto found = images.find(name);
        return found == images.end() ? std::optional<std::optional<framework::ui::Image>>()
                                     : std::optional<std::optional<framework::ui::Image>>(found->second);
    });
    if (held)
        return *held;
    // The name joins the set before the task starts, so further looks during the load start
    // nothing.
    if (!store.loading->insert(std::string(name)).second)
        return std::nullopt;
    auto start = [name = std::string(name)] { (void)framework::tasks::spawn_local(load_backdrop_task(name)); };
    if (const auto root = framework::desktop::root_scope(); root && root->is_alive())
        reactive::with_owner(*root, start);
    else
        reactive::untrack(start);
    return std::nullopt;
}

void publish_backdrop(const std::string& name, std::optional<framework::ui::Image> image) {
    use_backdrops().images.update([&](BackdropImages& images) { images.insert_or_assign(name, std::move(image)); });
}

// Unlike publishing an empty value, erasing the name lets the next look start a load.
void forget_backdrop(const std::string& name) {
    use_backdrops().images.update([&](BackdropImages& images) { images.erase(name); });
}

}  // namespace tolvex::backdrops
