#pragma once
// AccessibleTree: the element tree as assistive technology sees it. An element shows as an accessible
// object when it has a role, is a row of a list, is a text outside a control (a control is named by its
// texts instead), or hosts a text editor (the editor's own QLineEdit stands in its place). Elements that
// show as nothing are looked through: their accessible descendants become their parent's, in tree
// order. Hidden elements (display none), what an open dialog, sheet or view over the page covers (its
// focus scope, see FocusModel) and what they hold are left out.
// The tree keeps one interface per element it was asked about (Qt's cache owns them) and drops it when
// the element is freed. It exists only once a screen reader asked for a window (install_accessibility):
// then it observes the element store and turns changes into Qt's accessibility events, only while
// QAccessible::isActive().
// Engine thread only.

#include "framework/ui/element/accessibility_observer.h"
#include "framework/ui/element/element_id.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

class QAccessibleInterface;

namespace framework::ui {

class WindowSurface;

// Where the tree's events go: Qt's accessibility (the platform's bridge), while it is active. A test on
// the offscreen platform, which has no bridge, hears them here instead; an empty sink gives them back.
using AccessibleEventSink = std::function<void(QAccessibleEvent& event)>;
void set_accessible_event_sink(AccessibleEventSink sink);

// One accessible child: an element, or a widget (a text field's editor) in an element's place.
using AccessibleChild = std::variant<ElementId, QWidget*>;

class AccessibleTree final : public AccessibilityObserver {
public:
    // The tree of the thread's element store, made (and given to the store as its observer) on first use.
    static AccessibleTree& current();
    ~AccessibleTree() override;

    // The interface of an element shown in `window` (made on first use); null when it is gone.
    QAccessibleInterface* interface_of(ElementId element, WindowSurface* window);
    QAccessibleInterface* interface_of(const AccessibleChild& child, WindowSurface* window);
    // The accessible children of an element (the window's root for the window), in tree order.
    std::vector<AccessibleChild> children_of(ElementId element);
    // The nearest ancestor that shows, or the window's interface.
    QAccessibleInterface* parent_of(ElementId element, WindowSurface* window);
    // The window that shows an element (null when it is in none).
    static WindowSurface* window_of(ElementId element);
    // What a screen reader calls the element: its label, else the texts it holds.
    static std::string name_of(ElementId element);
    // Whether the element shows: alive, not hidden and not covered.
    static bool shows(ElementId element);
    // Whether an open focus scope of its window covers the element (see FocusModel::is_covered).
    static bool is_covered(ElementId element);

    // AccessibilityObserver.
    void name_changed(ElementId element) override;
    void state_changed(ElementId element, State state, bool on) override;
    void value_changed(ElementId element) override;
    void attached(ElementId element) override;
    void freeing(ElementId element) override;

private:
    AccessibleTree();
    // The interface made for an element, if any (never makes one).
    QAccessibleInterface* existing(ElementId element) const;
    void send(ElementId element, QAccessible::Event type);
    void announce_later(ElementId element);

    std::unordered_map<ElementId, QAccessible::Id> m_ids;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace framework::ui
