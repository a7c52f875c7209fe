/*
 * Decides which elements assistive technology gets to see, what they are called and when it hears
 * of a change. Questions from a reader go through children_of(), parent_of() and name_of(), which
 * read the element store afresh on each call. Changes arrive from the store through the observer
 * methods and leave as Qt events through tell(), provided someone is listening. The two sides meet
 * in m_ids, which maps an element to its registered interface: most changes are reported just for
 * elements found there, while focus and newly attached content may create an interface.
 */
#include "framework/ui/accessibility/accessible_tree.h"

#include "framework/ui/accessibility/element_accessible.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <QAccessibleValueChangeEvent>
#include <QTimer>

#include <memory>

namespace framework::ui {

namespace {

// A name read from what an element holds stops here: a row's texts, not a page of them.
constexpr std::size_t NAME_BYTES_MAX = 500;
// How deep below a newly placed element a page, dialog or notice is looked for.
constexpr int ANNOUNCE_DEPTH = 4;

ElementStore& elements() {
    return ElementStore::current();
}

// One sink for the whole process, made on first use. While it is empty, events go to Qt and
// listening() depends on QAccessible::isActive().
AccessibleEventSink& event_sink() {
    static AccessibleEventSink sink;
    return sink;
}

bool listening() {
    return event_sink() || QAccessible::isActive();
}

// The event stays the caller's, usually on its stack, so a sink must not keep the reference after
// it returns.
void tell(QAccessibleEvent* event) {
    if (event_sink())
        event_sink()(*event);
    else
        QAccessible::updateAccessibility(event);
}

bool is_row(const ElementNode& node) {
    return node.accessible_readers && node.accessible_readers->position;
}

// Controls, rows, headings and notices are named by the texts they hold, which do not show apart.
bool is_named_by_content(const ElementNode& node) {
    switch (node.accessibility.role) {
        case Role::Button:
        case Role::Link:
        case Role::Checkbox:
        case Role::Tab:
        case Role::Adjustable:
        case Role::MenuItem:
        case Role::Switch:
        case Role::Option:
        case Role::Tooltip:
        case Role::Text:
        case Role::Heading:
        case Role::Notification:
            return true;
        // Other roles, and no role at all, count only when the element is a row.
        default:
            return is_row(node);
    }
}

bool has_text(const ElementNode& node) {
    return node.kind == ElementKind::Text && node.text && !node.text->text().empty();
}

// Whether the element shows as an object of its own (editors aside).
bool is_exposed(const ElementNode& node, bool inside_named) {
    // A role or a row position makes an element an object even inside a button or row. Bare text
    // is one only outside them, because inside it is already part of the name.
    if (node.accessibility.role != Role::None || is_row(node))
        return true;
    return !inside_named && has_text(node);
}

QWidget* editor_of(ElementId element, WindowSurface* window) {
    if (!window)
        return nullptr;
    WindowInput* input = WindowInput::of(*window);
    return input ? input->editor_widget(element) : nullptr;
}

// Collects the nearest exposed descendants in tree order. An exposed child ends the descent on its
// branch, and an unexposed one is replaced by what lies below it. `inside_named` can be passed on
// unchanged: an element named by its content has a role or is a row, so it is exposed and the walk
// does not go through it.
void walk(ElementId element, bool inside_named, WindowSurface* window, std::vector<AccessibleChild>& out) {
    for (ElementId child : elements().node(element).children) {
        if (!AccessibleTree::shows(child))
            continue;
        if (QWidget* editor = editor_of(child, window)) {
            // The editor speaks for its field: the field's label names it, else what its placeholder says.
            std::string name = AccessibleTree::name_of(child);
            const QString wanted =
                name.empty() ? editor->property("placeholderText").toString() : QString::fromStdString(name);
            // Setting a widget's accessible name can itself raise a name change event, so repeated
            // walks leave an unchanged name alone.
            if (editor->accessibleName() != wanted)
                editor->setAccessibleName(wanted);
            out.emplace_back(editor);
            continue;
        }
        if (is_exposed(elements().node(child), inside_named))
            out.emplace_back(child);
        else
            walk(child, inside_named, window, out);
    }
}

// Whether the element or one of its ancestors is named by its content.
bool inside_named_content(ElementId element) {
    // Starts with the element itself and ends at the first id the store does not hold, which is
    // how the climb stops above the root.
    for (ElementId at = element; elements().contains(at); at = elements().node(at).parent)
        if (is_named_by_content(elements().node(at)))
            return true;
    return false;
}

// Joins the shown texts below the element with single spaces, in tree order. The limit is checked
// before each child and texts are not cut, so the result can pass it: 490 bytes followed by a text
// of 30 gives 521.
void append_texts(ElementId element, std::string& out) {
    for (ElementId child : elements().node(element).children) {
        if (out.size() >= NAME_BYTES_MAX)
            return;
        if (!AccessibleTree::shows(child))
            continue;
        const ElementNode& node = elements().node(child);
        // A control inside (a row's play button) is named on its own.
        if (node.accessibility.role != Role::None && !node.accessibility.label.empty())
            continue;
        if (has_text(node)) {
            if (!out.empty())
                out += ' ';
            out += node.text->text();
        } else {
            append_texts(child, out);
        }
    }
}

// The first heading below a page, depth first.
ElementId heading_in(ElementId element) {
    // The element itself is not tested, just what lies below it; hidden or covered branches are
    // skipped whole.
    for (ElementId child : elements().node(element).children) {
        if (!AccessibleTree::shows(child))
            continue;
        if (elements().node(child).accessibility.role == Role::Heading)
            return child;
        if (ElementId found = heading_in(child); found.is_valid())
            return found;
    }
    return {};
}

bool is_announced(Role role) {
    return role == Role::Notification || role == Role::Region || role == Role::Dialog || role == Role::AlertDialog ||
           role == Role::Menu;
}

// Tests the element first and then up to `depth` levels below it. The first match ends the search,
// so a notice inside a new dialog is not reported apart from it. Visibility is not looked at here
// but when the announcement is made.
ElementId announced_in(ElementId element, int depth) {
    const ElementNode& node = elements().node(element);
    if (is_announced(node.accessibility.role))
        return element;
    if (depth == 0)
        return {};
    for (ElementId child : node.children)
        if (ElementId found = announced_in(child, depth - 1); found.is_valid())
            return found;
    return {};
}

}  // namespace

AccessibleTree& AccessibleTree::current() {
    ElementStore& store = elements();
    if (auto* tree = dynamic_cast<AccessibleTree*>(store.accessibility_observer()))
        return *tree;
    std::unique_ptr<AccessibleTree> made(new AccessibleTree());
    // The reference is taken before the pointer is moved into the store, which owns the tree from
    // then on.
    AccessibleTree& tree = *made;
    store.set_accessibility_observer(std::move(made));
    return tree;
}

AccessibleTree::AccessibleTree() = default;

// The store goes with its runtime: no interface may outlive the elements it reads.
AccessibleTree::~AccessibleTree() {
    // Qt's cache owns the interfaces, so they have to be deleted through it by id.
    for (const auto& [element, id] : m_ids)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleTree::existing(ElementId element) const {
    const auto found = m_ids.find(element);
    return found != m_ids.end() ? QAccessible::accessibleInterface(found->second) : nullptr;
}

QAccessibleInterface* AccessibleTree::interface_of(ElementId element, WindowSurface* window) {
    // An element being freed gets no new object: nothing would drop it.
    if (!elements().contains(element) || elements().node(element).is_dying || !window)
        return nullptr;
    // Handing out the same interface again keeps one identity per element for the reader.
    if (QAccessibleInterface* made = existing(element))
        return made;
    auto* iface = new ElementAccessible(element, window);
    // Registering passes ownership to Qt's cache; what is kept here is the id, which freeing() and
    // the destructor use to delete the interface.
    m_ids[element] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

QAccessibleInterface* AccessibleTree::interface_of(const AccessibleChild& child, WindowSurface* window) {
    if (const auto* widget = std::get_if<QWidget*>(&child))
        return QAccessible::queryAccessibleInterface(*widget);
    return interface_of(std::get<ElementId>(child), window);
}

std::vector<AccessibleChild> AccessibleTree::children_of(ElementId element) {
    std::vector<AccessibleChild> out;
    // A covered element a reader still holds shows nothing below it.
    if (!elements().contains(element) || is_covered(element))
        return out;
    // The walk starts below the element, so whether it sits in named content has to be worked out
    // from its ancestors first.
    walk(element, inside_named_content(element), window_of(element), out);
    return out;
}

QAccessibleInterface* AccessibleTree::parent_of(ElementId element, WindowSurface* window) {
    // Passing true rules out bare text as a parent, leaving ancestors with a role or a row
    // position. Dying ones are passed over because interface_of() would give null for them. The
    // element itself must still be in the store.
    for (ElementId at = elements().node(element).parent; elements().contains(at); at = elements().node(at).parent)
        if (is_exposed(elements().node(at), true) && !elements().node(at).is_dying)
            return interface_of(at, window);
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

WindowSurface* AccessibleTree::window_of(ElementId element) {
    return dynamic_cast<WindowSurface*>(elements().host_of(element));
}

// Tries the label, then the element's own text, then what it holds. A region takes its first
// heading's name and stays unnamed without one, so a page is not read out as its name. The call on
// the heading goes no deeper, since a heading is named by its label or texts. The element must be
// in the store.
std::string AccessibleTree::name_of(ElementId element) {
    const ElementNode& node = elements().node(element);
    if (!node.accessibility.label.empty())
        return node.accessibility.label;
    if (has_text(node))
        return node.text->text();
    if (node.accessibility.role == Role::Region) {
        const ElementId heading = heading_in(element);
        return heading.is_valid() ? name_of(heading) : std::string();
    }
    if (!is_named_by_content(node))
        return {};
    std::string out;
    append_texts(element, out);
    return out;
}

// Accepts an id that is already gone and answers false. An element without a computed style yet
// does not count as hidden. The hidden test covers the element's own style, not that of its
// ancestors.
bool AccessibleTree::shows(ElementId element) {
    const ElementNode* node = elements().find(element);
    return node && !node->is_dying && !(node->has_computed && node->computed.is_hidden()) && !is_covered(element);
}

bool AccessibleTree::is_covered(ElementId element) {
    WindowSurface* window = window_of(element);
    WindowInput* input = window ? WindowInput::of(*window) : nullptr;
    // Without a window or its input there is no focus scope to cover anything, so the answer is
    // false.
    return input && input->focus().is_covered(element);
}

void AccessibleTree::send(ElementId element, QAccessible::Event type) {
    if (!listening())
        return;
    // An element no reader has asked about has no interface, so its change goes unreported and
    // none is made for it.
    if (QAccessibleInterface* iface = existing(element)) {
        QAccessibleEvent event(iface, type);
        tell(&event);
    }
}

void AccessibleTree::name_changed(ElementId element) {
    send(element, QAccessible::NameChanged);
}

void AccessibleTree::state_changed(ElementId element, State state, bool on) {
    if (!listening())
        return;
    if (state == State::Focus) {
        // Losing the focus is not told; the element that gains it sends its own event.
        if (!on)
            return;
        // The focus is what a screen reader follows: its object is made if it was not asked for yet. A
        // focused element that shows as nothing is told as its nearest ancestor that does.
        WindowSurface* window = window_of(element);
        for (ElementId at = element; elements().contains(at); at = elements().node(at).parent) {
            if (!is_exposed(elements().node(at), true))
                continue;
            if (QAccessibleInterface* iface = interface_of(at, window)) {
                QAccessibleEvent event(iface, QAccessible::Focus);
                tell(&event);
            }
            // The climb ends at the nearest exposed element even when no interface could be had
            // for it, so a more distant ancestor is not reported as focused in its place.
            return;
        }
        return;
    }
    QAccessibleInterface* iface = existing(element);
    if (!iface)
        return;
    // Selecting something that cannot be checked, such as a tab if its interface says so, is a
    // selection event. For a checkable element the same state means its check mark changed.
    if (state == State::Selected && !iface->state().checkable) {
        QAccessibleEvent event(iface, QAccessible::Selection);
        tell(&event);
        return;
    }
    // These flags say which states changed, not their new values, which is why `on` is not used;
    // the listener reads the current state from the interface.
    QAccessible::State changed;
    changed.checked = state == State::Selected;
    changed.disabled = state == State::Disabled;
    QAccessibleStateChangeEvent event(iface, changed);
    tell(&event);
}

void AccessibleTree::value_changed(ElementId element) {
    if (!listening())
        return;
    if (QAccessibleInterface* iface = existing(element)) {
        // An interface without a value part still reports the change, with an empty value.
        QAccessibleValueChangeEvent event(
            iface, iface->valueInterface() ? iface->valueInterface()->currentValue() : QVariant());
        tell(&event);
    }
}

// Looks in the newly placed subtree for something worth announcing, so a dialog wrapped in a few
// plain containers is found too.
void AccessibleTree::attached(ElementId element) {
    if (!listening())
        return;
    const ElementId found = announced_in(element, ANNOUNCE_DEPTH);
    if (found.is_valid())
        announce_later(found);
}

// A page, dialog or notice is told once what it holds is built and laid out: on the next turn.
void AccessibleTree::announce_later(ElementId element) {
    // The tree (and its runtime) may be gone by then.
    QTimer::singleShot(0, [element, alive = std::weak_ptr<bool>(m_alive)] {
        // Without this check current() would make a new tree for a store that is gone or has been
        // replaced. The weak pointer expires when the tree that set the timer is destroyed.
        if (alive.expired())
            return;
        AccessibleTree& tree = AccessibleTree::current();
        WindowSurface* window = window_of(element);
        // The element may have been freed, hidden or covered since the timer was set, or the
        // listener may have left, so everything is tested again.
        if (!listening() || !shows(element) || !window)
            return;
        if (QAccessibleInterface* iface = tree.interface_of(element, window)) {
            QAccessibleEvent created(iface, QAccessible::ObjectCreated);
            tell(&created);
            QAccessibleEvent shown(iface, QAccessible::ObjectShow);
            tell(&shown);
        }
    });
}

// Drops the interface of an element about to go; one that was never asked for needs nothing. The
// entry leaves m_ids before the event goes out, so existing() no longer finds it while listeners
// run. The event comes before the deletion because it refers to the interface.
void AccessibleTree::freeing(ElementId element) {
    const auto found = m_ids.find(element);
    if (found == m_ids.end())
        return;
    const QAccessible::Id id = found->second;
    m_ids.erase(found);
    if (QAccessibleInterface* iface = QAccessible::accessibleInterface(id)) {
        if (listening() && iface->isValid()) {
            QAccessibleEvent event(iface, QAccessible::ObjectDestroyed);
            tell(&event);
        }
        QAccessible::deleteAccessibleInterface(id);
    }
}

void set_accessible_event_sink(AccessibleEventSink sink) {
    event_sink() = std::move(sink);
}

}  // namespace framework::ui
