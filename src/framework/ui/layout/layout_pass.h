#pragma once
// LayoutPass: one run of LayoutTree::compute_layout. Every step of the algorithm asks nodes questions
// through compute(), which answers from the node's cache when it can and otherwise dispatches to the leaf
// measurer or the flex algorithm; PerformLayout answers also write the boxes.
// Engine thread; lives on the stack of compute_layout and never outlives it.

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/layout_input.h"
#include "framework/ui/layout/node_id.h"

#include <optional>

namespace framework::ui::layout {

class LayoutTree;
struct LayoutNode;
struct LayoutStats;

class LayoutPass {
public:
    explicit LayoutPass(LayoutTree& tree) : m_tree(tree) {}

    void lay_out_root(NodeId root, float available_width, std::optional<float> available_height);

    // The size of `node` for `input`; in PerformLayout mode it also lays out the subtree and writes the
    // node's size (its position is the caller's to set).
    LayoutOutput compute(NodeId node, const LayoutInput& input);

    // The node's min-content or max-content width, content-based (its own width, min and max ignored),
    // without its own padding and border: those may be percentages of the asker's containing block, so the
    // asker adds them (intrinsic_width). Percentage widths inside count as auto: an intrinsic width cannot
    // depend on the width being computed.
    // `box` is the node's box as the asker resolved it; its height and maximum height are the height
    // constraint.
    IntrinsicWidth intrinsic_content_width(NodeId node, AvailableSpace::Kind kind, const BoxModel& box);
    // The same as a border box, with the padding and border of `box` (the node's edges and sizes as the asker
    // resolved them); its height and maximum height are the height constraint.
    float intrinsic_width(NodeId node, const BoxModel& box, AvailableSpace::Kind kind);

    // min(max-content, max(min-content, available)) as a border box; with InherentSize also clamped by the
    // node's own min and max widths.
    float fit_content_width(NodeId node, const BoxModel& box, float available,
                            SizingMode mode = SizingMode::InherentSize);

    // The height constraint of a node with these resolved sizes.
    static HeightConstraint height_constraint(const BoxModel& box);

    // Places a laid-out node relative to its parent's border box.
    void set_position(NodeId node, float x, float y);

    LayoutNode& node(NodeId node);
    LayoutStats& stats();

private:
    LayoutOutput compute_uncached(NodeId node, const LayoutInput& input);
    LayoutOutput compute_leaf(NodeId node, const LayoutInput& input, const BoxModel& box,
                              Axes<std::optional<float>> known);
    IntrinsicWidth compute_intrinsic_content_width(NodeId node, AvailableSpace::Kind kind,
                                                   const HeightConstraint& constraint);
    float measure_content_width(NodeId node, const BoxModel& box, std::optional<float> height,
                                AvailableSpace available);
    void write_size(NodeId node, const LayoutOutput& output, const BoxModel& box);
    void hide_subtree(NodeId node);
    void note_change(NodeId node, bool changed);

    LayoutTree& m_tree;
};

}  // namespace framework::ui::layout
