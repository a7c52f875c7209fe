#pragma once
// FlexLayout: the flex algorithm for one container, run as numbered steps (see run()). Each step is one
// private member; the state they share is the list of items, the list of lines and the container's sizes.
// Engine thread; made and run by LayoutPass for one question about one container, then dropped.

#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/flex_axes.h"
#include "framework/ui/layout/flex_item.h"
#include "framework/ui/layout/layout_input.h"
#include "framework/ui/layout/node_id.h"

#include <optional>
#include <span>
#include <vector>

namespace framework::ui::layout {

class LayoutPass;
struct LayoutStyle;

class FlexLayout {
public:
    // `known` holds the container's border-box sizes as far as they are settled; the width always is.
    FlexLayout(LayoutPass& pass, NodeId container, const LayoutInput& input, const BoxModel& box,
               Axes<std::optional<float>> known);

    LayoutOutput run();

private:
    // The steps, in the order run() calls them.
    void generate_flex_items();                 // 1
    void determine_available_space();           // 2
    void determine_flex_base_sizes();           // 3
    void collect_flex_lines();                  // 4
    void determine_container_main_size();       // 5
    void resolve_flexible_lengths();            // 6
    void determine_hypothetical_cross_sizes();  // 7
    void calculate_line_cross_sizes();          // 8
    void determine_container_cross_size();      // 9
    void stretch_lines();                       // 10
    void determine_used_cross_sizes();          // 11
    void distribute_main_axis_space();          // 12
    void align_lines();                         // 13
    void align_items_in_lines();                // 14
    void lay_out_items();                       // 15
    void lay_out_absolute_children();           // 16

    // Helpers of the steps.
    std::vector<FlexLine> break_into_lines(float limit);
    float size_from_lines(Axis main);
    void resolve_flexible_lengths_of_line(std::span<FlexItem> items);
    float content_main_size(const FlexItem& item, float cross_size);
    float automatic_minimum(const FlexItem& item);
    float measuring_cross_size(const FlexItem& item);
    const BoxModel& sizing_box(const FlexItem& item);
    bool is_stretched_across(const FlexItem& item) const;
    bool is_main_size_definite(const FlexItem& item) const;
    float fit_content_at_main_size(const FlexItem& item, float room);
    float inner(Axis axis) const { return *m_inner[axis]; }
    float padding_border_start(Axis axis) const;
    std::span<FlexItem> items_of(const FlexLine& line);
    Axes<std::optional<float>> percent_reference() const;
    LayoutOutput result() const;

    LayoutPass& m_pass;
    NodeId m_container;
    const LayoutStyle& m_style;
    const LayoutInput& m_input;
    BoxModel m_box;
    FlexAxes m_axes;

    // The container's border-box sizes, its content-box sizes, and whether each content size may serve
    // as a percentage reference. All become known by step 9.
    Axes<std::optional<float>> m_known;
    Axes<std::optional<float>> m_inner;
    Axes<bool> m_inner_is_definite = Axes<bool>::both(false);
    // Room for a content box whose size is not known (step 2), and the gaps (main, cross).
    Axes<AvailableSpace> m_available_inner = Axes<AvailableSpace>::both(AvailableSpace::max_content());
    float m_main_gap = 0;
    float m_cross_gap = 0;

    // What sizing_box() returns when it differs from the item's own box.
    BoxModel m_sizing_box;

    // Step 15: the extent of the laid-out children, for LayoutBox::content_width and content_height.
    std::optional<Size> m_content_size;

    std::vector<FlexItem> m_items;
    std::vector<FlexLine> m_lines;
    std::vector<NodeId> m_absolute_children;
    std::vector<NodeId> m_hidden_children;
};

}  // namespace framework::ui::layout
