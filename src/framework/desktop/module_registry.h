#pragma once
// The registry of native modules: the components a program offers the framework, grouped in named
// modules with the names each module exports. The entry stores its modules once, before the launcher
// runs; the launcher finds the root component by name or by type when it mounts it. A component is
// described by its name, its type identity, its factory and its declared properties, events and slots.
// The factory makes the component's node: the reactive scope it runs in and the closure that builds
// its view (a desktop window) inside that scope.
// Any thread for the registry (a reader-writer lock guards it); factories and views run on the engine
// thread.

#include "framework/desktop/window_declaration.h"
#include "framework/reactive/owner.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace framework::desktop {

// A mounted component: the scope its body runs in and the closure that runs the body.
struct ComponentNode {
    reactive::Owner scope;
    std::function<WindowDeclaration()> view;
};

struct ComponentDescriptor {
    std::string name;
    std::type_index type = typeid(void);
    std::function<ComponentNode()> factory;
    // ("slots" is a Qt keyword macro, hence the longer names.)
    std::vector<std::string> property_names;
    std::vector<std::string> event_names;
    std::vector<std::string> slot_names;
};

using ComponentPtr = std::shared_ptr<const ComponentDescriptor>;

struct Module {
    std::string name;
    std::vector<std::string> exports;
    std::vector<ComponentPtr> components;
};

// The element that names a component to mount (no properties: the root takes none).
struct ComponentElement {
    ComponentPtr component;
};

// The root component as the launcher takes it: a shared callable that yields the root's element.
using RootComponent = std::shared_ptr<const std::function<ComponentElement()>>;

// The framework's own base module "kyv/base": its base components (none are native yet) and the names
// it exports: NavStack, NavPage, Dialog, createNavStack, Input.
[[nodiscard]] Module base_module();

// Stores the modules in order as the process's module list, dropping a list stored before.
void store_modules(std::vector<Module> modules);
[[nodiscard]] std::vector<Module> stored_modules();
// The first registered component of that name, or of that type; null when none.
[[nodiscard]] ComponentPtr find_component(std::string_view name);
[[nodiscard]] ComponentPtr find_component(std::type_index type);

}  // namespace framework::desktop
