#pragma once
// LayoutTree: the flexbox layout engine's nodes, their styles, and the boxes computed for them.
// The element tree keeps one node per element, sets styles and measure callbacks, marks measured content
// dirty, and runs compute_layout once per frame; only dirty nodes and what depends on them are laid out again.
// Engine thread only. Layout never re-enters itself: changing the tree during compute_layout (from a measure
// callback) is a broken contract and stops the program.

#include "framework/ui/layout/layout_box.h"
#include "framework/ui/layout/layout_node.h"
#include "framework/ui/layout/layout_style.h"
#include "framework/ui/layout/measure.h"
#include "framework/ui/layout/node_id.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace framework::ui::layout {

// Counters of the last compute_layout, for tests and benchmarks.
struct LayoutStats {
    std::uint32_t nodes_laid_out = 0;     // PerformLayout runs that were not answered by the cache
    std::uint32_t size_computations = 0;  // size questions that were not answered by the cache
    std::uint32_t cache_hits = 0;
    std::uint32_t measure_calls = 0;
};

class LayoutTree {
public:
    LayoutTree() = default;
    LayoutTree(const LayoutTree&) = delete;
    LayoutTree& operator=(const LayoutTree&) = delete;

    // Nodes. A new node is a detached root; destroy_node detaches a node and destroys its whole subtree.
    [[nodiscard]] NodeId create_node(const LayoutStyle& style = {});
    void destroy_node(NodeId node);
    bool contains(NodeId node) const;
    std::size_t node_count() const { return m_live_count; }

    // Children, in paint and flex order. A child has one parent; append or insert a node that has a parent
    // and it stops the program (remove it first). remove_child leaves the child alive as a detached root.
    void append_child(NodeId parent, NodeId child);
    void insert_child(NodeId parent, std::size_t index, NodeId child);
    void remove_child(NodeId parent, NodeId child);
    NodeId parent(NodeId node) const;
    std::span<const NodeId> children(NodeId node) const;

    // Style. Setting an equal style changes nothing; a different one marks the node dirty.
    const LayoutStyle& style(NodeId node) const;
    void set_style(NodeId node, const LayoutStyle& style);

    // Intrinsic content. A node with a measure callback is a leaf; mark_dirty after its content changed
    // (new text, a loaded image) so the callback is asked again.
    void set_measure(NodeId node, MeasureFunction measure);
    void clear_measure(NodeId node);
    bool has_measure(NodeId node) const;
    void mark_dirty(NodeId node);
    bool is_dirty(NodeId node) const;

    // Lays out the tree under `root` in a viewport: the root's auto width fills available_width less its
    // margins (like a block), its auto height is its content's; percentages on the root resolve against the
    // available sizes (an absent height makes percentage heights auto). The root is laid out as relatively
    // positioned whatever its style says.
    void compute_layout(NodeId root, float available_width, std::optional<float> available_height);
    bool is_in_layout() const { return m_is_in_layout; }

    // Results of the last compute_layout.
    const LayoutBox& box(NodeId node) const;
    // Whether the node's box differs from the one before the last compute_layout that reached it, and the
    // list of such nodes in the order they were laid out. Observers read these after layout and react in the
    // next frame; nothing here calls back.
    bool box_changed(NodeId node) const;
    std::span<const NodeId> changed_boxes() const { return m_changed; }
    const LayoutStats& stats() const { return m_stats; }

private:
    friend class LayoutPass;

    LayoutNode& node_ref(NodeId node, const char* operation);
    const LayoutNode& node_ref(NodeId node, const char* operation) const;
    void require_not_in_layout(const char* operation) const;
    void mark_dirty_upwards(NodeId node);
    void detach_from_parent(NodeId child);
    void destroy_subtree(NodeId node);

    // A deque: growing it never moves the (kilobyte-sized, cache-holding) nodes already made.
    std::deque<LayoutNode> m_nodes;
    std::vector<std::uint32_t> m_free_slots;
    std::size_t m_live_count = 0;
    std::vector<NodeId> m_changed;
    LayoutStats m_stats;
    bool m_is_in_layout = false;
};

}  // namespace framework::ui::layout
