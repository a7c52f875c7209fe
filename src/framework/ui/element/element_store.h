#pragma once
// ElementStore: every element of the engine thread, their layout nodes (one LayoutTree for all trees:
// each window lays out its own root), and the bookkeeping that keeps restyling, layout and painting to
// what changed. An element is made under the current reactive owner with an owner of its own; disposing
// that owner (or any owner above it) disposes what the element built (bound styles, dynamic children)
// and frees the element and its layout node, detaching it from its parent.
// Invariants: (1) a child's parent lists it in exactly one part; (2) an element's layout node has the
// layout nodes of its children, in order, as children; (3) has_dirty_descendant is set on every ancestor
// of a style-dirty element up to its root, and a root with a host has had request_frame() since.
// Engine thread only; lives in the thread's reactive runtime, made on first use.

#include "framework/ui/element/accessibility_observer.h"
#include "framework/ui/element/element_node.h"
#include "framework/ui/element/window_host.h"
#include "framework/ui/layout/layout_tree.h"

#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace framework::ui {

struct ElementCounters {
    std::uint64_t created = 0;
    std::uint64_t disposed = 0;
    std::uint64_t dynamic_builds = 0;  // builds of conditional and reactive children
    std::uint64_t keyed_row_builds = 0;
    std::uint64_t restyles = 0;  // computed styles recomputed
};

class ElementStore {
public:
    ElementStore();
    ~ElementStore();
    ElementStore(const ElementStore&) = delete;
    ElementStore& operator=(const ElementStore&) = delete;

    static ElementStore& current();

    // A new element under the current owner; it starts style-dirty and unattached.
    ElementId create(ElementKind kind);
    // Disposes the element's owner, which frees it.
    void dispose(ElementId element);
    bool contains(ElementId element) const;
    ElementNode& node(ElementId element);
    const ElementNode& node(ElementId element) const;
    ElementNode* find(ElementId element);
    const ElementNode* find(ElementId element) const;
    // The element of a layout node, or an invalid id.
    ElementId element_of(layout::NodeId node) const;
    layout::LayoutTree& layout() { return m_layout; }
    const layout::LayoutTree& layout() const { return m_layout; }

    // Tree. append_child adds a one-element part; a child that already has a parent stops the program.
    void append_child(ElementId parent, ElementId child);
    std::size_t add_part(ElementId parent);
    // Replaces what a part holds; elements that leave are detached (and repainted away), new ones attached.
    void set_part(ElementId parent, std::size_t part, const std::vector<ElementId>& elements);
    ElementId root_of(ElementId element) const;
    WindowHost* host_of(ElementId element) const;
    void set_host(ElementId root, WindowHost* host);
    std::size_t depth_of(ElementId element) const;

    // Dirty marks.
    void mark_style_dirty(ElementId element);
    void mark_subtree_style_dirty(ElementId element);
    void mark_all_style_dirty();
    void mark_paint_dirty(ElementId element, bool subtree = false);
    // Flags the ancestors, so the paint pass finds the element without walking every subtree.
    void mark_paint_path(ElementId element);
    // Intrinsic content changed (text, a loaded image): measure again and repaint.
    void mark_measure_dirty(ElementId element);
    // A window rectangle to repaint (what a detached element covered).
    void invalidate_window_rect(ElementId any_in_tree, const QRectF& rect);

    // State bits, as the input layer and tests set them.
    void set_state(ElementId element, State state, bool on);

    ElementCounters& counters() { return m_counters; }
    // The accessibility layer, once assistive technology asked for a window (null before: nothing is
    // told). The store keeps it until the store goes.
    void set_accessibility_observer(std::unique_ptr<AccessibilityObserver> observer) {
        m_accessibility = std::move(observer);
    }
    AccessibilityObserver* accessibility_observer() const { return m_accessibility.get(); }
    std::size_t live_count() const { return m_live; }

    // Calls f(ElementId, ElementNode&) for every live element.
    template <class F>
    void for_each(F&& f) {
        for (std::uint32_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i].is_alive)
                f(ElementId{i, m_nodes[i].generation}, m_nodes[i]);
    }

private:
    friend struct ElementFreer;
    void free(ElementId element);
    void detach(ElementId parent, ElementId child);
    void sync_layout_children(ElementId parent);
    void request_frame_for(ElementId element);

    std::deque<ElementNode> m_nodes;
    std::vector<std::uint32_t> m_free;
    std::vector<ElementId> m_by_layout_index;
    layout::LayoutTree m_layout;
    std::size_t m_live = 0;
    std::uint64_t m_serial = 0;
    ElementCounters m_counters;
    std::unique_ptr<AccessibilityObserver> m_accessibility;  // last: it goes before the nodes
};

}  // namespace framework::ui
