/*
 * Presents a window's element tree to Qt as the window's accessible children. The index, count and
 * hit-test queries all go through children(), which rebuilds one ordered list from the tree and
 * the window's child widgets, so they agree with one another as long as neither changes. Focus is
 * answered separately, from the window's input state.
 */
#include "framework/ui/accessibility/window_accessible.h"

#include "framework/ui/accessibility/accessible_tree.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <algorithm>
#include <variant>

namespace framework::ui {

// The base class holds the widget for Qt, while m_window is a QPointer of its own that turns null
// when the window is destroyed.
WindowAccessible::WindowAccessible(WindowSurface* window)
    : QAccessibleWidget(window, QAccessible::Window), m_window(window) {}

std::vector<QAccessibleInterface*> WindowAccessible::children() const {
    std::vector<QAccessibleInterface*> out;
    // Before asking for the root's children, makes sure that the store still holds the root;
    // otherwise the window simply has no children.
    if (!m_window || m_window->is_closed_for_good() || !ElementStore::current().contains(m_window->root().id()))
        return out;
    AccessibleTree& tree = AccessibleTree::current();
    std::vector<QWidget*> placed;
    for (const AccessibleChild& child : tree.children_of(m_window->root().id())) {
        // Noted even if no interface comes back below, so the second loop does not list the widget
        // again out of its place.
        if (const auto* widget = std::get_if<QWidget*>(&child))
            placed.push_back(*widget);
        // Children without an interface are left out, so indices count only the objects that can
        // be returned.
        if (QAccessibleInterface* iface = tree.interface_of(child, m_window))
            out.push_back(iface);
    }
    // Child widgets no element places (a web view) come after the tree.
    for (QWidget* widget : m_window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Child windows are separate top-levels, hidden widgets have nothing to present, and
        // placed ones are already in the list.
        if (widget->isWindow() || !widget->isVisible() ||
            std::find(placed.begin(), placed.end(), widget) != placed.end())
            continue;
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget))
            out.push_back(iface);
    }
    return out;
}

QAccessibleInterface* WindowAccessible::child(int index) const {
    const auto all = children();
    return index >= 0 && index < int(all.size()) ? all[std::size_t(index)] : nullptr;
}

int WindowAccessible::childCount() const {
    return int(children().size());
}

// Null entries never enter the list, so a null child gives -1 like any unknown one.
int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto all = children();
    const auto found = std::find(all.begin(), all.end(), child);
    return found != all.end() ? int(found - all.begin()) : -1;
}

// Elements and the widgets they place are tested before the remaining widgets, so they win where
// the two overlap.
QAccessibleInterface* WindowAccessible::childAt(int x, int y) const {
    for (QAccessibleInterface* iface : children())
        if (iface->rect().contains(x, y))
            return iface;
    return nullptr;
}

QAccessibleInterface* WindowAccessible::focusChild() const {
    if (!m_window)
        return nullptr;
    WindowInput* input = WindowInput::of(*m_window);
    if (!input)
        return nullptr;
    const ElementId focused = input->focus().focused();
    // While the focused element has an editor widget, that widget is reported, matching the object
    // children() lists for a text field.
    if (QWidget* editor = input->editor_widget(focused))
        return QAccessible::queryAccessibleInterface(editor);
    return AccessibleTree::current().interface_of(focused, m_window);
}

}  // namespace framework::ui
