// ElementStore's tree edits and dirty marks: parts and their flattening into children, keeping the
// layout tree's children in step, and the marks that bring a frame.

#include "framework/core/fatal.h"
#include "framework/ui/element/element_store.h"

#include <algorithm>

namespace framework::ui {

namespace {
constexpr const char* SECOND_PARENT_MESSAGE = "an element was given a second parent";
}  // namespace

void ElementStore::append_child(ElementId parent, ElementId child) {
    const std::size_t part = add_part(parent);
    set_part(parent, part, {child});
}

// Part indexes stay valid because parts are only ever appended; an emptied part keeps its place,
// which fixes where its later elements go among the siblings.
std::size_t ElementStore::add_part(ElementId parent) {
    ElementNode& n = node(parent);
    n.parts.emplace_back();
    return n.parts.size() - 1;
}

// Does nothing for a missing or dying parent, an unknown part or an unchanged list. Otherwise it
// detaches what leaves, adopts what enters, rebuilds the flat child list from the parts in order
// and then brings the layout tree in line.
void ElementStore::set_part(ElementId parent, std::size_t part_index, const std::vector<ElementId>& elements) {
    ElementNode* p = find(parent);
    if (!p || p->is_dying || part_index >= p->parts.size())
        return;
    // A copy, since detach erases from the part's own list while the loop below runs.
    std::vector<ElementId> old = p->parts[part_index].elements;
    if (old == elements)
        return;
    for (ElementId gone : old)
        if (std::find(elements.begin(), elements.end(), gone) == elements.end())
            detach(parent, gone);
    p = find(parent);  // detach may not reallocate, but stay safe against future changes
    std::vector<ElementId> kept;
    for (ElementId element : elements) {
        ElementNode* c = find(element);
        // Handles to elements already disposed are dropped from the part without stopping the
        // program.
        if (!c)
            continue;
        if (c->parent.is_valid() && c->parent != parent)
            core::fatal(SECOND_PARENT_MESSAGE);
        const bool is_new = !c->parent.is_valid();
        // Set before the marking below, so that the walk upwards reaches the new ancestors and
        // their window. Elements that were already here are not restyled.
        c->parent = parent;
        kept.push_back(element);
        if (is_new)
            mark_subtree_style_dirty(element);
    }
    // Gathered now but reported at the end, when the children and layout nodes are in their final
    // order.
    std::vector<ElementId> attached;
    if (m_accessibility)
        for (ElementId element : kept)
            if (std::find(old.begin(), old.end(), element) == old.end())
                attached.push_back(element);
    p->parts[part_index].elements = std::move(kept);
    p->children.clear();
    for (const ChildPart& part : p->parts)
        p->children.insert(p->children.end(), part.elements.begin(), part.elements.end());
    sync_layout_children(parent);
    mark_paint_dirty(parent, false);
    for (ElementId element : attached)
        if (m_accessibility)
            m_accessibility->attached(element);
}

void ElementStore::detach(ElementId parent, ElementId child) {
    ElementNode& p = node(parent);
    ElementNode* c = find(child);
    // The child is erased from the lists even when its record is already gone; the rest needs a
    // live child.
    for (ChildPart& part : p.parts)
        std::erase(part.elements, child);
    std::erase(p.children, child);
    if (!c)
        return;
    if (c->paint.is_visited)
        invalidate_window_rect(parent, c->paint.subtree_bounds);
    // A detached subtree is no longer on the window (a closed pop-up's kept panel): whatever asks whether
    // it shows (a field's editor widget, hit tests, focus) walks up to this node and finds it unvisited.
    // It is placed again when it is attached again.
    c->paint.is_visited = false;
    c->parent = {};
    m_layout.remove_child(p.layout_node, c->layout_node);
    // Asked through the parent, as the child no longer leads to a window.
    request_frame_for(parent);
}

void ElementStore::sync_layout_children(ElementId parent) {
    ElementNode& p = node(parent);
    std::vector<layout::NodeId> wanted;
    wanted.reserve(p.children.size());
    for (ElementId child : p.children)
        wanted.push_back(node(child).layout_node);
    const auto current = m_layout.children(p.layout_node);
    std::vector<layout::NodeId> existing(current.begin(), current.end());
    // Nodes in the common prefix are left alone and the rest is removed and appended again. Going
    // from A B C to A C keeps A, removes B and C, then appends C.
    std::size_t same = 0;
    while (same < existing.size() && same < wanted.size() && existing[same] == wanted[same])
        ++same;
    for (std::size_t i = same; i < existing.size(); ++i)
        m_layout.remove_child(p.layout_node, existing[i]);
    for (std::size_t i = same; i < wanted.size(); ++i) {
        // A node still held by a layout parent is taken out of it before being appended here.
        if (m_layout.parent(wanted[i]).is_valid())
            m_layout.remove_child(m_layout.parent(wanted[i]), wanted[i]);
        m_layout.append_child(p.layout_node, wanted[i]);
    }
}

// An element without a parent is its own root, and a stale handle comes back unchanged, which is
// why host_of checks the result again.
ElementId ElementStore::root_of(ElementId element) const {
    ElementId at = element;
    while (contains(at) && m_nodes[at.index].parent.is_valid())
        at = m_nodes[at.index].parent;
    return at;
}

WindowHost* ElementStore::host_of(ElementId element) const {
    const ElementId root = root_of(element);
    return contains(root) ? m_nodes[root.index].host : nullptr;
}

void ElementStore::set_host(ElementId root, WindowHost* host) {
    ElementNode& n = node(root);
    n.host = host;
    // Marks made while the tree had no window asked for no frame, and their flags would stop later
    // marks early, so the whole tree is marked again and a frame is requested here. A null host
    // only clears the pointer.
    if (host) {
        mark_subtree_style_dirty(root);
        mark_paint_dirty(root, true);
        host->request_frame();
    }
}

std::size_t ElementStore::depth_of(ElementId element) const {
    std::size_t depth = 0;
    for (ElementId at = element; contains(at) && m_nodes[at.index].parent.is_valid(); at = m_nodes[at.index].parent)
        ++depth;
    return depth;
}

void ElementStore::request_frame_for(ElementId element) {
    if (WindowHost* host = host_of(element))
        host->request_frame();
}

void ElementStore::mark_style_dirty(ElementId element) {
    ElementNode* n = find(element);
    if (!n)
        return;
    // In root > panel > label, marking the label flags the panel and the root and asks for a
    // frame. Marking another child of the panel then stops at the panel. This holds only while a
    // flagged ancestor means that those above it are flagged too.
    n->is_style_dirty = true;
    ElementId at = n->parent;
    while (ElementNode* up = find(at)) {
        if (up->has_dirty_descendant)
            return;  // the frame was requested when the flag was set
        up->has_dirty_descendant = true;
        at = up->parent;
    }
    request_frame_for(element);
}

void ElementStore::mark_subtree_style_dirty(ElementId element) {
    ElementNode* n = find(element);
    if (!n)
        return;
    // Flags are set downwards without a walk to the root for each element; the single
    // mark_style_dirty call at the end links the subtree to its ancestors.
    std::vector<ElementId> stack{element};
    while (!stack.empty()) {
        ElementNode& at = node(stack.back());
        stack.pop_back();
        at.is_style_dirty = true;
        at.has_dirty_descendant = !at.children.empty();
        stack.insert(stack.end(), at.children.begin(), at.children.end());
    }
    mark_style_dirty(element);
}

void ElementStore::mark_all_style_dirty() {
    // No upward walks are needed, because each live element with children is flagged directly.
    // Windows are asked for frames only after all the flags are set.
    for (ElementNode& n : m_nodes)
        if (n.is_alive) {
            n.is_style_dirty = true;
            n.has_dirty_descendant = !n.children.empty();
        }
    for (ElementNode& n : m_nodes)
        if (n.is_alive && n.host)
            n.host->request_frame();
}

void ElementStore::mark_paint_dirty(ElementId element, bool subtree) {
    ElementNode* n = find(element);
    if (!n)
        return;
    n->is_paint_dirty = true;
    // Sticky: a later mark without the subtree doesn't cancel an earlier one with it.
    n->is_subtree_paint_dirty = n->is_subtree_paint_dirty || subtree;
    mark_paint_path(element);
    // Asked for on each call, even when the path above was already flagged.
    request_frame_for(element);
}

void ElementStore::mark_paint_path(ElementId element) {
    const ElementNode* n = find(element);
    // Starts at the parent and stops at the first flagged ancestor, so whatever clears these flags
    // must not leave a flagged element below an unflagged one.
    for (ElementNode* up = n ? find(n->parent) : nullptr; up && !up->has_paint_dirty_descendant; up = find(up->parent))
        up->has_paint_dirty_descendant = true;
}

void ElementStore::mark_measure_dirty(ElementId element) {
    ElementNode* n = find(element);
    if (!n)
        return;
    // Layout has to measure again because the content's size may differ, and the paint mark is
    // still needed when the size turns out the same.
    m_layout.mark_dirty(n->layout_node);
    mark_paint_dirty(element);
}

void ElementStore::invalidate_window_rect(ElementId any_in_tree, const QRectF& rect) {
    if (rect.isEmpty())
        return;
    // The element serves only to find the window; the rectangle is already in window coordinates.
    if (WindowHost* host = host_of(any_in_tree))
        host->invalidate_window_rect(rect);
}

void ElementStore::set_state(ElementId element, State state, bool on) {
    ElementNode& n = node(element);
    const StateMask before = n.states;
    n.states = on ? StateMask(n.states | StateMask(state)) : StateMask(n.states & ~StateMask(state));
    // Setting a bit to the value it has ends here, with no notice and no restyle.
    if (n.states == before)
        return;
    if (state == State::Selected)
        n.accessibility.selected = on;
    if (m_accessibility && (state == State::Selected || state == State::Disabled || state == State::Focus))
        m_accessibility->state_changed(element, state, on);
    // Hover or press on a group restyles the whole subtree, since this element's own state mask
    // doesn't tell which descendants respond. For other changes the element is restyled only if
    // its own style uses that state.
    const bool affects_group = n.is_group && (state == State::Hover || state == State::Pressed);
    if (affects_group)
        mark_subtree_style_dirty(element);
    else if (n.style.state_mask() & StateMask(state))
        mark_style_dirty(element);
}

}  // namespace framework::ui
