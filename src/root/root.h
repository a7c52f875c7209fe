#pragma once
// The root component `tolvex::root::App`, the one component the entry registers. The framework mounts
// it once, on the engine thread; its body creates every store of the program in one fixed order (each
// store filled from the kept records where it has one, each reachable afterwards through its accessor),
// starts the program's background work, fills the wiring between the parts and returns the main
// window. Everything it makes belongs to the root's scope and lives until the root is disposed.
// Engine thread only.

#include "framework/desktop/module_registry.h"
#include "framework/desktop/window_declaration.h"

#include <memory>
#include <string_view>

namespace tolvex::library {
class EarlyLibraryRead;
}  // namespace tolvex::library

namespace tolvex::root {

class App {
public:
    static constexpr std::string_view NAME = "kyv_app_tolvex::App";

    // The factory the entry registers: a new scope for the root under the current owner, and the view
    // closure that runs the body once with the launch's early library read (null: none).
    static framework::desktop::ComponentNode make_node(std::shared_ptr<library::EarlyLibraryRead> early_library);

    // The body, steps 1 to 18 (root.cpp); returns the main window. The library's load takes the kept
    // tracks from `early_library` where it can.
    static framework::desktop::WindowDeclaration body(library::EarlyLibraryRead* early_library);
};

// The main window: "main", titled "Tolvex", 1200 by 800, at least 360 by 520, the platform's title bar
// hidden with a 52-pixel bar of its own, not closed by Escape, its placement kept across runs; the
// content of the windows module, and the close request of the app window.
[[nodiscard]] framework::desktop::WindowDeclaration main_window_declaration();

// The module "tolvex/native" with `tolvex::root::App` registered in it (no properties, events or slots),
// its factory handing the root `early_library` (null: none).
[[nodiscard]] framework::desktop::Module native_module(std::shared_ptr<library::EarlyLibraryRead> early_library);

// The element the launch configuration's root callable yields: the registered App component.
[[nodiscard]] framework::desktop::ComponentElement app_component_descriptor();

}  // namespace tolvex::root
