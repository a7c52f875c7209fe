/*
 * Implements the element handle: each call looks up the node by id in the current store, changes
 * it and returns the handle for chaining. Values that may be bound go through bind_source(), whose
 * closures capture the id instead of the handle, because the handle may be a temporary. Styles and
 * dynamic children start their effects under the node's owner, so they end with the element.
 * Listeners and layout observers instead keep the owner current when they were added.
 */
#include "framework/ui/element/element.h"

#include "framework/core/fatal.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/bind_source.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/style/utility_classes.h"

namespace framework::ui {

bool Element::is_alive() const {
    return store().contains(m_id);
}
ElementKind Element::kind() const {
    return store().node(m_id).kind;
}

Element& Element::style(const Style& style) {
    ElementNode& n = store().node(m_id);
    reactive::with_owner(n.owner, [&] { store().node(m_id).style.append(style, m_id); });
    // Needed even when the style has bound entries: the first run of their effects fills the
    // caches without marking anything.
    store().mark_style_dirty(m_id);
    return *this;
}

Element& Element::style(std::string_view utility_classes) {
    auto parsed = parse_utility_classes(utility_classes);
    if (!parsed)
        core::fatal(parsed.error().c_str());
    return style(*parsed);
}

Element& Element::child(const Child& child) {
    if (const Element* element = child.element()) {
        store().append_child(m_id, element->id());
        return *this;
    }
    const auto& dynamic = *child.dynamic();
    const ElementId id = m_id;
    reactive::with_owner(store().node(id).owner, [&] {
        // The part is created before mounting because the effect started by mount() fills it
        // straight away and needs its index. Later runs write to that same index.
        const std::size_t part = store().add_part(id);
        dynamic->mount(id, part);
    });
    return *this;
}

Element& Element::children(const std::vector<Child>& list) {
    for (const Child& each : list)
        child(each);
    return *this;
}

Element& Element::test_id(std::string id) {
    store().node(m_id).test_id = std::move(id);
    return *this;
}

Element& Element::class_name(std::string name) {
    store().node(m_id).classes.push_back(std::move(name));
    return *this;
}

Element& Element::label(Source<std::string> label) {
    const ElementId id = m_id;
    // May run long after the setter returned, so it looks the node up again and accepts that it is
    // gone. An unchanged label returns early, which spares the accessibility observer a repeated
    // name change.
    bind_source(id, label, [id](const std::string& value) {
        ElementNode* n = store().find(id);
        if (!n || n->accessibility.label == value)
            return;
        n->accessibility.label = value;
        if (AccessibilityObserver* observer = store().accessibility_observer())
            observer->name_changed(id);
    });
    return *this;
}

Element& Element::role(Role role) {
    store().node(m_id).accessibility.role = role;
    return *this;
}

Element& Element::hint(std::string hint) {
    store().node(m_id).accessibility.hint = std::move(hint);
    return *this;
}

Element& Element::checkable(bool on) {
    store().node(m_id).accessibility.checkable = on;
    return *this;
}

// Replaces the whole record, including any label, role or hint set earlier in the chain. The
// selected flag is read before data is moved from, then sent through set_state() so that the state
// bit agrees with the record.
Element& Element::accessibility(Accessibility data) {
    ElementNode& n = store().node(m_id);
    const bool selected_now = data.selected;
    n.accessibility = std::move(data);
    store().set_state(m_id, State::Selected, selected_now);
    return *this;
}

namespace {

// The readers are allocated on first use, so elements without any carry only a null pointer. The
// three setters below share the one object and each replaces just its own reader.
AccessibleReaders& readers_of(ElementId id) {
    ElementNode& n = store().node(id);
    if (!n.accessible_readers)
        n.accessible_readers = std::make_unique<AccessibleReaders>();
    return *n.accessible_readers;
}

}  // namespace

Element& Element::accessible_value(std::function<AccessibleValue()> read) {
    readers_of(m_id).value = std::move(read);
    return *this;
}

Element& Element::accessible_set_size(std::function<std::size_t()> read) {
    readers_of(m_id).set_size = std::move(read);
    return *this;
}

Element& Element::accessible_position(std::function<std::size_t()> read) {
    readers_of(m_id).position = std::move(read);
    return *this;
}

void notify_accessible_value(ElementId element) {
    if (AccessibilityObserver* observer = store().accessibility_observer(); observer && store().contains(element))
        observer->value_changed(element);
}

Element& Element::selected(Source<bool> selected) {
    const ElementId id = m_id;
    bind_source(id, selected, [id](bool value) {
        if (store().contains(id))
            store().set_state(id, State::Selected, value);
    });
    return *this;
}

Element& Element::disabled(Source<bool> disabled) {
    const ElementId id = m_id;
    bind_source(id, disabled, [id](bool value) {
        if (store().contains(id))
            store().set_state(id, State::Disabled, value);
    });
    return *this;
}

Element& Element::group() {
    store().node(m_id).is_group = true;
    // Descendants may have blocks that follow their group's state, so their styles are computed
    // again now that this element is one.
    store().mark_subtree_style_dirty(m_id);
    return *this;
}

Element& Element::focusable(bool on, int tab_index) {
    ElementNode& n = store().node(m_id);
    n.is_focusable = on;
    n.tab_index = tab_index;
    return *this;
}

Element& Element::ref(const ElementRef& reference) {
    reference.attach(m_id);
    return *this;
}

Element& Element::on_layout(std::function<void(layout::Size)> f) {
    // Keeps the owner current at this call, which may be a component's rather than the element's.
    store().node(m_id).observers.push_back({std::move(f), reactive::current_owner(), std::nullopt});
    return *this;
}

void Element::set_state(State state, bool on) const {
    store().set_state(m_id, state, on);
}
StateMask Element::states() const {
    return store().node(m_id).states;
}
const ComputedStyle& Element::computed_style() const {
    return store().node(m_id).computed;
}
void Element::dispose() const {
    store().dispose(m_id);
}

void Element::add_listener(std::type_index type, std::function<void(const void*)> call) {
    ElementNode& n = store().node(m_id);
    // One counter serves all elements, so a listener id is unique across them and not just within
    // one node. The first id is 1.
    static std::uint64_t next_id = 0;
    n.listeners.push_back({++next_id, type, std::move(call), reactive::current_owner()});
}

std::size_t Element::dispatch_erased(std::type_index type, const void* event) const {
    // A listener may add listeners or dispose the element: walk a copy.
    std::vector<Listener> listeners = store().node(m_id).listeners;
    std::size_t called = 0;
    for (const Listener& listener : listeners) {
        // The type has to match exactly: a listener for a base type does not hear a derived event.
        // The owner is checked just before each call, since an earlier listener may have disposed
        // it. With three matching listeners where the first disposes the second's owner, two are
        // called and 2 is returned. Listeners added meanwhile wait for the next dispatch.
        if (listener.event != type || !listener.owner.is_alive())
            continue;
        reactive::with_owner(listener.owner, [&] { listener.call(event); });
        ++called;
    }
    return called;
}

}  // namespace framework::ui
