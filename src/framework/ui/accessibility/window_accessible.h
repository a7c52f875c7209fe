#pragma once
// WindowAccessible: the accessible object of a window that paints an element tree. Qt's own object for
// a widget lists its child widgets; this one lists the tree's accessible objects in tree order instead,
// with each text field's editor (a child widget) in its element's place and any other child widget (a
// web view) after them. Its focus child is the focused element's object.
// Made by Qt's factory (install_accessibility) when assistive technology first asks for the window;
// Qt's cache owns it and drops it with the window.
// Engine thread only.

#include <QAccessibleWidget>
#include <QPointer>

namespace framework::ui {

class WindowSurface;

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(WindowSurface* window);

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    std::vector<QAccessibleInterface*> children() const;

    QPointer<WindowSurface> m_window;
};

}  // namespace framework::ui
