/*
 * Holds the process's module list behind a reader-writer lock and searches it in stored order.
 * Lookups and copies share the lock, while storing takes it exclusively and replaces the whole
 * list. Callers get shared pointers or copies, so what they hold outlives a later store.
 */
#include "framework/desktop/module_registry.h"

#include <mutex>
#include <shared_mutex>

namespace framework::desktop {

namespace {

struct Registry {
    std::shared_mutex lock;
    std::vector<Module> modules;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Duplicates resolve to the first match in module order, then component order; null entries are
// skipped. `match` runs under the shared lock, so it must not call store_modules().
template <class Match>
ComponentPtr find_first(Match&& match) {
    auto& r = registry();
    std::shared_lock read(r.lock);
    for (const Module& module : r.modules)
        for (const ComponentPtr& component : module.components)
            if (component && match(*component))
                return component;
    return nullptr;
}

}  // namespace

Module base_module() {
    return Module{"kyv/base", {"NavStack", "NavPage", "Dialog", "createNavStack", "Input"}, {}};
}

void store_modules(std::vector<Module> modules) {
    auto& r = registry();
    std::unique_lock write(r.lock);
    r.modules = std::move(modules);
}

std::vector<Module> stored_modules() {
    auto& r = registry();
    std::shared_lock read(r.lock);
    return r.modules;
}

ComponentPtr find_component(std::string_view name) {
    return find_first([name](const ComponentDescriptor& c) { return c.name == name; });
}

ComponentPtr find_component(std::type_index type) {
    return find_first([type](const ComponentDescriptor& c) { return c.type == type; });
}

}  // namespace framework::desktop
