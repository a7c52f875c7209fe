/*
 * Answers Qt's accessibility queries about one element by looking its node up in the current
 * ElementStore on every query, so a reply follows the element as it is at that moment. Children,
 * parent and names come from AccessibleTree, while values, list positions and list sizes come from
 * the node's accessible_readers, called untracked. The four private predicates at the end decide
 * which interfaces, states and actions the element has, and the same ones guard the calls that use
 * them. Requests to act go the other way: they pass through as_input and reach the element as
 * dispatched events or a focus change.
 */
#include "framework/ui/accessibility/element_accessible.h"

#include "framework/reactive/batch.h"
#include "framework/ui/accessibility/accessible_tree.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/listeners.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <QWindow>

#include <algorithm>

namespace framework::ui {

namespace {

ElementStore& element_store() {
    return ElementStore::current();
}

// An explicit role is translated directly. Without one, a position reader is looked at first, then
// the node kind: a Text node that has a position reader is a ListItem, one without is StaticText,
// and anything else is a Grouping.
QAccessible::Role qt_role_of(const ElementNode& node) {
    switch (node.accessibility.role) {
        case Role::None:
            return node.accessible_readers && node.accessible_readers->position ? QAccessible::ListItem
                   : node.kind == ElementKind::Text                             ? QAccessible::StaticText
                                                                                : QAccessible::Grouping;
        case Role::Button:
            return QAccessible::Button;
        case Role::Link:
            return QAccessible::Link;
        // Both kinds of toggle share one Qt role; reads_checked() treats them alike too, so their
        // state is reported as checked and not as selected.
        case Role::Checkbox:
        case Role::Switch:
            return QAccessible::CheckBox;
        case Role::Tab:
            return QAccessible::PageTab;
        case Role::Adjustable:
            return QAccessible::Slider;
        case Role::MenuItem:
            return QAccessible::MenuItem;
        case Role::TabList:
            return QAccessible::PageTabList;
        case Role::Image:
            return QAccessible::Graphic;
        case Role::Text:
            return QAccessible::StaticText;
        case Role::Menu:
            return QAccessible::PopupMenu;
        case Role::Dialog:
            return QAccessible::Dialog;
        case Role::List:
        case Role::ListBox:
            return QAccessible::List;
        case Role::Option:
            return QAccessible::ListItem;
        case Role::Tooltip:
            return QAccessible::ToolTip;
        case Role::AlertDialog:
            return QAccessible::AlertMessage;
        case Role::Heading:
            return QAccessible::Heading;
        case Role::Region:
            return QAccessible::Section;
        case Role::Notification:
            return QAccessible::Notification;
        case Role::ComboBox:
            return QAccessible::ComboBox;
    }
    // Reached only when the role holds a value that no case names.
    return QAccessible::Grouping;
}

// Shared by state() and actionNames(), so an element that reports itself checkable is also the one
// whose press is listed as a toggle.
bool reads_checked(const ElementNode& node) {
    const Role role = node.accessibility.role;
    return node.accessibility.checkable || role == Role::Checkbox || role == Role::Switch;
}

// Gives a default AccessibleValue when the node has no value reader, so callers that need a real
// range ask is_adjustable() first.
AccessibleValue value_of(const ElementNode& node) {
    if (!node.accessible_readers || !node.accessible_readers->value)
        return {};
    // Untracked, because the reader may touch signals: an effect or memo that happens to be
    // running must not come to depend on them through a screen reader's question.
    return reactive::untrack([&] { return node.accessible_readers->value(); });
}

// Runs what a screen reader asked as the window's own input would: handlers may close the window.
template <class F>
void as_input(WindowSurface* window, F&& f) {
    if (!window || window->is_closed_for_good())
        return;
    // Held until f returns, so everything the handlers do happens inside the window's dispatch.
    const WindowSurface::DispatchScope dispatching(*window);
    f();
}

}  // namespace

ElementAccessible::ElementAccessible(ElementId element, WindowSurface* window) : m_element(element), m_window(window) {}

// A dying node may still be found in the store, yet counts as gone here. The window pointer is a
// QPointer, so it reads null once the window is destroyed, and a window closed for good is ruled
// out even while its object exists.
bool ElementAccessible::isValid() const {
    const ElementNode* node = element_store().find(m_element);
    return node && !node->is_dying && m_window && !m_window->is_closed_for_good();
}

// windowHandle() is itself null until the widget has a native window, so null does not by itself
// mean that the surface is gone.
QWindow* ElementAccessible::window() const {
    return m_window ? m_window->windowHandle() : nullptr;
}

// Takes screen coordinates, matching what rect() returns. Only direct children are tested, and
// where they overlap the first in tree order wins; a deeper hit is found by asking the returned
// object in turn.
QAccessibleInterface* ElementAccessible::childAt(int x, int y) const {
    for (const AccessibleChild& child : AccessibleTree::current().children_of(m_element))
        if (QAccessibleInterface* iface = AccessibleTree::current().interface_of(child, m_window))
            if (iface->rect().contains(x, y))
                return iface;
    return nullptr;
}

QAccessibleInterface* ElementAccessible::parent() const {
    return isValid() ? AccessibleTree::current().parent_of(m_element, m_window) : nullptr;
}

QAccessibleInterface* ElementAccessible::child(int index) const {
    if (!isValid() || index < 0)
        return nullptr;
    // The list is fetched anew on each call, so an index holds only as long as the tree does not
    // change. The bounds check has to use this same list.
    const auto children = AccessibleTree::current().children_of(m_element);
    if (index >= int(children.size()))
        return nullptr;
    return AccessibleTree::current().interface_of(children[std::size_t(index)], m_window);
}

int ElementAccessible::childCount() const {
    return isValid() ? int(AccessibleTree::current().children_of(m_element).size()) : 0;
}

// Compares object pointers, so it relies on interface_of() handing back the same object for the
// same child each time. A null child or one from elsewhere gives -1.
int ElementAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!isValid() || !child)
        return -1;
    const auto children = AccessibleTree::current().children_of(m_element);
    for (std::size_t i = 0; i < children.size(); ++i)
        if (AccessibleTree::current().interface_of(children[i], m_window) == child)
            return int(i);
    return -1;
}

QString ElementAccessible::text(QAccessible::Text t) const {
    const ElementNode* node = element_store().find(m_element);
    if (!node || !isValid())
        return {};
    switch (t) {
        case QAccessible::Name:
            return QString::fromStdString(AccessibleTree::name_of(m_element));
        // A hint takes precedence over the value in words, which an adjustable element still gives
        // under Value.
        case QAccessible::Description:
        case QAccessible::Help:
            // A value in words ("0:18 of 3:00") also goes out as the description: the AT-SPI bridge of
            // this Qt passes on no value text, only the number.
            if (node->accessibility.hint.empty() && is_adjustable())
                return QString::fromStdString(value_of(*node).text);
            return QString::fromStdString(node->accessibility.hint);
        case QAccessible::Value:
            if (is_adjustable()) {
                const AccessibleValue value = value_of(*node);
                // The reader's own words are preferred; with none, the bare number is used, so a
                // value of 18 with empty text reads as "18".
                return value.text.empty() ? QString::number(value.value) : QString::fromStdString(value.text);
            }
            return {};
        default:
            return {};
    }
}

QRect ElementAccessible::rect() const {
    if (!isValid())
        return {};
    // No box means that the element has no place in the window at present; state() reports the
    // same case as offscreen.
    const auto box = rect_in_window(element_store(), m_element);
    if (!box)
        return {};
    // Rounds outward, so the integer rectangle covers the whole box, then moves it from window to
    // screen coordinates. A box at (10.4, 20.6) sized 5.2 by 5.2 becomes (10, 20) sized 6 by 6;
    // with the window's origin at (100, 50) on screen the result is (110, 70) sized 6 by 6.
    return box->toAlignedRect().translated(m_window->mapToGlobal(QPoint(0, 0)));
}

// Needs only the node and not a valid window, so an element that is dying still tells its role
// while the store holds it.
QAccessible::Role ElementAccessible::role() const {
    const ElementNode* node = element_store().find(m_element);
    return node ? qt_role_of(*node) : QAccessible::NoRole;
}

QAccessible::State ElementAccessible::state() const {
    QAccessible::State state;
    const ElementNode* node = element_store().find(m_element);
    if (!node || !isValid()) {
        // The other flags keep their defaults here: nothing more is read from an element that is
        // gone.
        state.invalid = true;
        return state;
    }
    const Accessibility& data = node->accessibility;
    state.disabled = (node->states & mask(State::Disabled)) != 0;
    state.focusable = node->is_focusable;
    state.focused = (node->states & mask(State::Focus)) != 0;
    state.offscreen = !rect_in_window(element_store(), m_element).has_value();
    // Under a dialog or a view over the page it is out of sight, though in its place.
    state.invisible = AccessibleTree::is_covered(m_element);
    // One selected flag feeds two different Qt states, never both at once. A switch with selected
    // set reports checkable and checked; a tab with it set reports selected, and selectable from
    // the test below.
    if (reads_checked(*node)) {
        state.checkable = true;
        state.checked = data.selected;
    } else if (data.selected) {
        state.selected = true;
    }
    if (data.role == Role::Tab || data.role == Role::Option || is_row())
        state.selectable = true;
    // An unset optional means that the element does not expand at all. Set to false it gives
    // expandable and collapsed, set to true expandable and expanded.
    if (data.expanded) {
        state.expandable = true;
        state.expanded = *data.expanded;
        state.collapsed = !*data.expanded;
    }
    state.busy = data.busy.value_or(false);
    state.hasPopup = data.has_popup.value_or(false);
    state.modal = data.role == Role::Dialog || data.role == Role::AlertDialog;
    return state;
}

// The result is a void pointer that Qt casts back to the interface it asked for, so each case must
// first cast to exactly that base: with several bases, their addresses within the object differ.
// Value, table and cell are offered only while the element has the matching readers. Actions are
// always offered, though actionNames() may then be empty.
void* ElementAccessible::interface_cast(QAccessible::InterfaceType type) {
    switch (type) {
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface*>(this);
        case QAccessible::ValueInterface:
            return is_adjustable() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        case QAccessible::TableInterface:
            return is_sized_list() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        case QAccessible::TableCellInterface:
            return is_row() ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
        default:
            return nullptr;
    }
}

QStringList ElementAccessible::actionNames() const {
    QStringList names;
    const ElementNode* node = element_store().find(m_element);
    if (!node || !isValid())
        return names;
    // Lists one name or the other, never both, for the same underlying press.
    if (is_pressable())
        names << (reads_checked(*node) ? toggleAction() : pressAction());
    if (is_adjustable())
        names << increaseAction() << decreaseAction();
    if (node->is_focusable)
        names << setFocusAction();
    return names;
}

void ElementAccessible::doAction(const QString& action) {
    // What a dialog or a view over the page covers is out of reach, as it is for the pointer and Tab.
    if (!isValid() || AccessibleTree::is_covered(m_element))
        return;
    // Copied so that the press handler's lambda carries only the id and needs nothing of this
    // object while handlers run.
    const ElementId element = m_element;
    // Either name is accepted, whichever of the two actionNames() listed.
    if ((action == pressAction() || action == toggleAction()) && is_pressable()) {
        as_input(m_window, [element] {
            PressEvent press;
            press.kind = 1;  // as a key would press it: no pointer position
            Element(element).dispatch(press);
        });
    } else if (action == setFocusAction()) {
        as_input(m_window, [this, element] {
            if (WindowInput* input = WindowInput::of(*m_window))
                input->focus().focus(element, FocusOrigin::Keyboard);
        });
    } else if ((action == increaseAction() || action == decreaseAction()) && is_adjustable()) {
        // Steps from the value as it reads now and stops at the ends. With a range of 0 to 10, a
        // step of 3 and a value of 9, increase asks for 10 rather than 12, and decrease asks for
        // 6. std::clamp requires the minimum not to exceed the maximum, so the reader has to keep
        // that order.
        const AccessibleValue value = value_of(element_store().node(element));
        const double step = action == increaseAction() ? value.step : -value.step;
        setCurrentValue(std::clamp(value.value + step, value.minimum, value.maximum));
    }
}

// The invalid QVariant tells Qt that there is no value, which differs from a value of 0.
// is_adjustable() has already found the node, so node() can be used without a check; the range and
// step getters below work the same way.
QVariant ElementAccessible::currentValue() const {
    return is_adjustable() ? QVariant(value_of(element_store().node(m_element)).value) : QVariant();
}

// Changes nothing by itself: the clamped number is sent to the element as a SetValueRequest, and
// whatever handles that decides the outcome. Here too a covered element is refused, since Qt can
// call this without going through doAction().
void ElementAccessible::setCurrentValue(const QVariant& value) {
    if (!is_adjustable() || !value.canConvert<double>() || AccessibleTree::is_covered(m_element))
        return;
    const ElementId element = m_element;
    const AccessibleValue range = value_of(element_store().node(element));
    const double wanted = std::clamp(value.toDouble(), range.minimum, range.maximum);
    as_input(m_window, [element, wanted] { Element(element).dispatch(SetValueRequest{wanted}); });
}

QVariant ElementAccessible::maximumValue() const {
    return is_adjustable() ? QVariant(value_of(element_store().node(m_element)).maximum) : QVariant();
}

QVariant ElementAccessible::minimumValue() const {
    return is_adjustable() ? QVariant(value_of(element_store().node(m_element)).minimum) : QVariant();
}

// The same step that doAction() adds or subtracts.
QVariant ElementAccessible::minimumStepSize() const {
    return is_adjustable() ? QVariant(value_of(element_store().node(m_element)).step) : QVariant();
}

// Here row is a position in the whole list, not an index among the children. If a list of 1000 has
// only rows 40 to 59 as elements, row 45 is found by its position reader, while row 0 gives null
// although rowCount() is 1000.
QAccessibleInterface* ElementAccessible::cellAt(int row, int column) const {
    if (column != 0 || row < 0 || !is_sized_list())
        return nullptr;
    for (const AccessibleChild& child : AccessibleTree::current().children_of(m_element)) {
        // A child can also be a widget, which has no node and so no position to compare.
        const auto* element = std::get_if<ElementId>(&child);
        if (!element)
            continue;
        const ElementNode& node = element_store().node(*element);
        // The negative rows were turned away above, so the conversion to an unsigned number keeps
        // its value.
        if (node.accessible_readers && node.accessible_readers->position &&
            reactive::untrack([&] { return node.accessible_readers->position(); }) == std::size_t(row))
            return AccessibleTree::current().interface_of(child, m_window);
    }
    return nullptr;
}

// Comes from the size reader and counts rows that have no element yet, so it can exceed
// childCount().
int ElementAccessible::rowCount() const {
    if (!is_sized_list())
        return 0;
    const ElementNode& node = element_store().node(m_element);
    return int(reactive::untrack([&] { return node.accessible_readers->set_size(); }));
}

// The same flag that state() reports, here for Qt's view of the element as a table cell.
bool ElementAccessible::isSelected() const {
    const ElementNode* node = element_store().find(m_element);
    return node && node->accessibility.selected;
}

// The counterpart of cellAt(): both use the position reader, so a row's index leads back to that
// row. -1 stands for an element that is not a row.
int ElementAccessible::rowIndex() const {
    if (!is_row())
        return -1;
    const ElementNode& node = element_store().node(m_element);
    return int(reactive::untrack([&] { return node.accessible_readers->position(); }));
}

// Asked both when actions are listed and when one is run, so a press listener removed in between
// turns the action into nothing.
bool ElementAccessible::is_pressable() const {
    // A slider's presses come from the pointer: its actions are the value's.
    const ElementNode* node = element_store().find(m_element);
    return node && !node->is_dying && node->accessibility.role != Role::Adjustable && listens_for<PressEvent>(*node);
}

// Needs the role and the value reader together. Callers depend on the second part: once this is
// true, value_of() returns what the reader says and not a default range.
bool ElementAccessible::is_adjustable() const {
    const ElementNode* node = element_store().find(m_element);
    return node && node->accessibility.role == Role::Adjustable && node->accessible_readers &&
           node->accessible_readers->value;
}

// A size reader alone makes the element a table to Qt, whatever its role; rowCount() calls the
// reader without a further check on the strength of this.
bool ElementAccessible::is_sized_list() const {
    const ElementNode* node = element_store().find(m_element);
    return node && node->accessible_readers && node->accessible_readers->set_size;
}

// A position reader is what makes a row. It drives the selectable state, the cell interface and
// rowIndex(), and the ListItem role where no explicit role is set.
bool ElementAccessible::is_row() const {
    const ElementNode* node = element_store().find(m_element);
    return node && node->accessible_readers && node->accessible_readers->position;
}

}  // namespace framework::ui
