#include "framework/ui/accessibility/install_accessibility.h"

#include "framework/ui/accessibility/accessible_tree.h"
#include "framework/ui/accessibility/window_accessible.h"
#include "framework/ui/window/window_surface.h"

#include <QAccessible>

namespace framework::ui {

namespace {

// Qt calls this with each class name of the object's chain; a window surface has no class name of its
// own, so the object itself tells.
QAccessibleInterface* window_surface_accessible(const QString&, QObject* object) {
    auto* window = dynamic_cast<WindowSurface*>(object);
    if (!window)
        return nullptr;
    (void)AccessibleTree::current();  // from now on the tree's changes are told
    return new WindowAccessible(window);
}

bool s_installed = false;

}  // namespace

void install_accessibility() {
    if (s_installed)
        return;
    s_installed = true;
    QAccessible::installFactory(window_surface_accessible);
}

}  // namespace framework::ui
