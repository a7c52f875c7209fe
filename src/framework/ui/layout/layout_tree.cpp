#include "framework/ui/layout/layout_tree.h"

#include "framework/core/fatal.h"
#include "framework/ui/layout/layout_pass.h"

#include <algorithm>
#include <string>

// Invariants, kept by every public entry point:
//  1. A node whose style, measure callback or children changed since its last layout is dirty, and so is
//     every ancestor of it (mark_dirty_upwards walks to the root), because a parent's boxes depend on its
//     children's sizes.
//  2. A node's cache holds only answers computed since it and its subtree last changed: marking a node
//     dirty clears its cache and its ancestors' caches. A cached final layout therefore means that the
//     subtree's boxes are still the ones that answer describes, which is what lets layout skip it.
//  3. Nothing changes the tree while compute_layout runs (m_is_in_layout), so answers stay true for the
//     whole pass and no node is created or destroyed under the running algorithm.
//  4. m_changed lists each node whose box changed in the last pass exactly once, and only live nodes.
//
// States of a node: dirty (never laid out, or changed since) -> clean (compute_layout reached it) -> dirty
// (set_style with a different style, set_measure, clear_measure, mark_dirty, a child added or removed).

namespace framework::ui::layout {

namespace {

[[noreturn]] void broken_contract(const char* operation, const char* what) {
    framework::core::fatal(std::string("layout: ") + operation + ": " + what);
}

}  // namespace

NodeId LayoutTree::create_node(const LayoutStyle& style) {
    require_not_in_layout("create_node");
    std::uint32_t index = 0;
    if (!m_free_slots.empty()) {
        index = m_free_slots.back();
        m_free_slots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_nodes.size());
        m_nodes.emplace_back();
    }
    auto& node = m_nodes[index];
    const auto generation = node.generation + 1;
    node = LayoutNode{};
    node.generation = generation;
    node.is_alive = true;
    node.style = style;
    ++m_live_count;
    return NodeId{index, generation};
}

void LayoutTree::destroy_node(NodeId node) {
    require_not_in_layout("destroy_node");
    node_ref(node, "destroy_node");
    detach_from_parent(node);
    destroy_subtree(node);
}

void LayoutTree::destroy_subtree(NodeId node) {
    auto& record = m_nodes[node.index];
    for (auto child : record.children)
        destroy_subtree(child);
    record.children.clear();
    record.measure = nullptr;
    record.is_alive = false;
    m_free_slots.push_back(node.index);
    --m_live_count;
    // A destroyed node must not linger in the list observers read.
    std::erase(m_changed, node);
}

bool LayoutTree::contains(NodeId node) const {
    return node.is_valid() && node.index < m_nodes.size() && m_nodes[node.index].is_alive &&
           m_nodes[node.index].generation == node.generation;
}

void LayoutTree::append_child(NodeId parent, NodeId child) {
    insert_child(parent, children(parent).size(), child);
}

void LayoutTree::insert_child(NodeId parent, std::size_t index, NodeId child) {
    require_not_in_layout("insert_child");
    auto& parent_record = node_ref(parent, "insert_child");
    auto& child_record = node_ref(child, "insert_child");
    if (parent_record.measure)
        broken_contract("insert_child", "a node with a measure callback has no children");
    if (child_record.parent.is_valid())
        broken_contract("insert_child", "the child already has a parent");
    for (auto ancestor = parent; ancestor.is_valid(); ancestor = m_nodes[ancestor.index].parent) {
        if (ancestor == child)
            broken_contract("insert_child", "a node cannot become its own descendant");
    }
    index = std::min(index, parent_record.children.size());
    parent_record.children.insert(parent_record.children.begin() + static_cast<std::ptrdiff_t>(index), child);
    child_record.parent = parent;
    mark_dirty_upwards(parent);
}

void LayoutTree::remove_child(NodeId parent, NodeId child) {
    require_not_in_layout("remove_child");
    node_ref(parent, "remove_child");
    if (node_ref(child, "remove_child").parent != parent)
        broken_contract("remove_child", "the node is not a child of this parent");
    detach_from_parent(child);
}

void LayoutTree::detach_from_parent(NodeId child) {
    auto& child_record = m_nodes[child.index];
    if (!child_record.parent.is_valid())
        return;
    auto& siblings = m_nodes[child_record.parent.index].children;
    std::erase(siblings, child);
    mark_dirty_upwards(child_record.parent);
    child_record.parent = NodeId{};
}

NodeId LayoutTree::parent(NodeId node) const {
    return node_ref(node, "parent").parent;
}

std::span<const NodeId> LayoutTree::children(NodeId node) const {
    return node_ref(node, "children").children;
}

const LayoutStyle& LayoutTree::style(NodeId node) const {
    return node_ref(node, "style").style;
}

void LayoutTree::set_style(NodeId node, const LayoutStyle& style) {
    require_not_in_layout("set_style");
    auto& record = node_ref(node, "set_style");
    if (record.style == style)
        return;
    record.style = style;
    mark_dirty_upwards(node);
}

void LayoutTree::set_measure(NodeId node, MeasureFunction measure) {
    require_not_in_layout("set_measure");
    auto& record = node_ref(node, "set_measure");
    if (!record.children.empty())
        broken_contract("set_measure", "a node with children cannot have a measure callback");
    record.measure = std::move(measure);
    mark_dirty_upwards(node);
}

void LayoutTree::clear_measure(NodeId node) {
    require_not_in_layout("clear_measure");
    node_ref(node, "clear_measure").measure = nullptr;
    mark_dirty_upwards(node);
}

bool LayoutTree::has_measure(NodeId node) const {
    return static_cast<bool>(node_ref(node, "has_measure").measure);
}

void LayoutTree::mark_dirty(NodeId node) {
    require_not_in_layout("mark_dirty");
    node_ref(node, "mark_dirty");
    mark_dirty_upwards(node);
}

bool LayoutTree::is_dirty(NodeId node) const {
    return node_ref(node, "is_dirty").is_dirty;
}

// Every ancestor's layout depends on its children's sizes, so the walk always goes to the root; trees are a
// few dozen levels deep at most, and stopping at an already-dirty ancestor would be wrong for subtrees that
// the last pass skipped (display none).
void LayoutTree::mark_dirty_upwards(NodeId node) {
    for (auto current = node; current.is_valid(); current = m_nodes[current.index].parent) {
        auto& record = m_nodes[current.index];
        record.is_dirty = true;
        record.cache.clear();
    }
}

void LayoutTree::compute_layout(NodeId root, float available_width, std::optional<float> available_height) {
    require_not_in_layout("compute_layout");
    node_ref(root, "compute_layout");
    for (auto node : m_changed) {
        if (contains(node))
            m_nodes[node.index].box_changed = false;
    }
    m_changed.clear();
    m_stats = {};
    m_is_in_layout = true;
    LayoutPass pass(*this);
    pass.lay_out_root(root, available_width, available_height);
    m_is_in_layout = false;
}

const LayoutBox& LayoutTree::box(NodeId node) const {
    return node_ref(node, "box").box;
}

bool LayoutTree::box_changed(NodeId node) const {
    return node_ref(node, "box_changed").box_changed;
}

LayoutNode& LayoutTree::node_ref(NodeId node, const char* operation) {
    if (!contains(node))
        broken_contract(operation, "the node does not exist (destroyed, or from another tree)");
    return m_nodes[node.index];
}

const LayoutNode& LayoutTree::node_ref(NodeId node, const char* operation) const {
    if (!contains(node))
        broken_contract(operation, "the node does not exist (destroyed, or from another tree)");
    return m_nodes[node.index];
}

void LayoutTree::require_not_in_layout(const char* operation) const {
    if (m_is_in_layout)
        broken_contract(operation, "the tree cannot change while layout runs");
}

}  // namespace framework::ui::layout
