/*
 * Answers one node's layout question at a time and writes the resulting boxes for a single run
 * over the tree. The root's question is built from the viewport, and compute() takes it from
 * there: hidden nodes are wiped, cached answers are returned, and the rest goes to
 * compute_uncached(). That settles the width first, then takes the height from the measure
 * callback, the flex algorithm or the node's own edges. Sizes are written once a node's answer is
 * known, and its position is set separately afterwards. The node records, the statistics and the
 * list of changed nodes all live in the tree and are shared by every step.
 */
#include "framework/ui/layout/layout_pass.h"

#include "framework/ui/layout/flex_intrinsic.h"
#include "framework/ui/layout/flex_layout.h"
#include "framework/ui/layout/layout_tree.h"
#include "framework/ui/layout/relative_offset.h"

#include <algorithm>

namespace framework::ui::layout {

// Indexes the slot directly, without the generation check that LayoutTree::node_ref makes, so the
// id must name a live node. The reference stays good through a pass because the node vector does
// not grow while layout runs.
LayoutNode& LayoutPass::node(NodeId node) {
    return m_tree.m_nodes[node.index];
}

LayoutStats& LayoutPass::stats() {
    return m_tree.m_stats;
}

// Plays the part of the root's parent: it fixes what a parent would fix, asks for a full layout
// and then places the root. With 800 available and margins of 10 on each side, an auto width
// starts at 780 before clamping.
void LayoutPass::lay_out_root(NodeId root, float available_width, std::optional<float> available_height) {
    const auto& style = node(root).style;
    const Axes<std::optional<float>> viewport{{available_width, available_height}};
    const auto box = resolve_box_model(style, viewport);

    LayoutInput input;
    input.parent_size = viewport;
    input.run_mode = RunMode::PerformLayout;
    // The root's auto width fills the viewport like a block's; its auto height comes from its content.
    input.known.horizontal() =
        box.clamp(Axis::Horizontal, box.size.horizontal().value_or(available_width - box.margins(Axis::Horizontal)));
    if (box.size.vertical())
        input.known.vertical() = box.clamp(Axis::Vertical, *box.size.vertical());
    input.known_is_definite = Axes<bool>::both(true);
    // A root height that is left to its content must not serve as the reference for the children's
    // percentage heights, so the flag follows whether a height was found.
    input.known_is_definite.vertical() = input.known.vertical().has_value();
    input.available.horizontal() = AvailableSpace::definite(available_width - box.margins(Axis::Horizontal));
    input.available.vertical() = available_height
                                     ? AvailableSpace::definite(*available_height - box.margins(Axis::Vertical))
                                     : AvailableSpace::max_content();

    compute(root, input);
    const auto offset = relative_offset(style, viewport);
    set_position(root, box.margin[Edge::Left] + offset.width, box.margin[Edge::Top] + offset.height);
}

// The display check comes before the cache lookup, so a hidden node never stores or reads an
// answer here; its size is zero, and only PerformLayout touches its boxes.
LayoutOutput LayoutPass::compute(NodeId id, const LayoutInput& input) {
    auto& record = node(id);
    if (record.style.display == Display::None) {
        if (input.run_mode == RunMode::PerformLayout)
            hide_subtree(id);
        return {};
    }
    if (input.run_mode == RunMode::PerformLayout) {
        // A hit skips the whole subtree, whose boxes already match this answer; the caller still
        // sets the node's own position.
        if (const auto cached = record.cache.find_final(input)) {
            ++stats().cache_hits;
            return *cached;
        }
    } else if (const auto cached = record.cache.find_size(input)) {
        ++stats().cache_hits;
        return *cached;
    }

    const auto output = compute_uncached(id, input);
    // No node is created during layout, so `record` is still valid after the recursion.
    if (input.run_mode == RunMode::PerformLayout) {
        ++stats().nodes_laid_out;
        record.cache.store_final(input, output);
        // Only a full layout makes a node clean: a size answer is cached too, but leaves the boxes
        // as they were.
        record.is_dirty = false;
    } else {
        ++stats().size_computations;
        record.cache.store_size(input, output);
    }
    return output;
}

// Settles the sizes in a fixed order: what the parent fixed, then the node's own size, then a
// content-based width, and the height last because it usually depends on the width.
LayoutOutput LayoutPass::compute_uncached(NodeId id, const LayoutInput& input) {
    const auto& record = node(id);
    const auto& style = record.style;
    const auto box = resolve_box_model(style, input.parent_size);
    const bool inherent = input.sizing_mode == SizingMode::InherentSize;

    auto known = input.known;
    // A size fixed by the parent wins over the style. Otherwise the node's own size is clamped, so
    // a width of 300 with a maximum of 200 becomes 200; ContentSize skips this step.
    for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
        if (!known[axis] && inherent && box.size[axis])
            known[axis] = box.clamp(axis, *box.size[axis]);
    }
    // Widths are settled before anything else: an unknown width is the fit-content width for the room
    // offered (min-content or max-content when the parent asks for those). A leaf with a known height is
    // measured at that height (an image scales its width to it).
    const auto sizing = input.sizing_mode;
    // When min and max do not apply, the floor is the padding and border, since a border box
    // cannot be narrower than its own edges.
    const auto settle_width = [&](float width) {
        return inherent ? box.clamp(Axis::Horizontal, width) : std::max(width, box.padding_border(Axis::Horizontal));
    };
    if (!known.horizontal() && record.measure && known.vertical()) {
        const auto intrinsic = [&](AvailableSpace::Kind kind) {
            auto const space = kind == AvailableSpace::Kind::MinContent ? AvailableSpace::min_content()
                                                                        : AvailableSpace::max_content();
            return measure_content_width(id, box, known.vertical(), space) + box.padding_border(Axis::Horizontal);
        };
        const auto available = input.available.horizontal();
        // Fit-content at the known height: with 100 offered, a max-content width of 250 and a
        // min-content width of 60 give 100, while a min-content width of 140 gives 140. The second
        // measurement is made only when the first does not fit.
        float width = intrinsic(available.is_definite() ? AvailableSpace::Kind::MaxContent : available.kind());
        if (available.is_definite() && width > *available.definite_value())
            width = std::max(intrinsic(AvailableSpace::Kind::MinContent), *available.definite_value());
        known.horizontal() = settle_width(width);
    }
    if (!known.horizontal()) {
        // A definite height the parent fixed is the one a wrapping column inside breaks its lines at.
        std::optional<BoxModel> box_at_height;
        if (input.known.vertical() && input.known_is_definite.vertical() &&
            input.known.vertical() != box.size.vertical()) {
            // The override goes into a copy because the height constraint is read from the box
            // passed along, while the original is still needed for clamping and for writing the
            // edges.
            box_at_height = box;
            box_at_height->size.vertical() = input.known.vertical();
        }
        const auto& sizing_box = box_at_height ? *box_at_height : box;
        const auto available = input.available.horizontal();
        float width = 0;
        if (available.is_definite())
            width = fit_content_width(id, sizing_box, *available.definite_value(), sizing);
        else
            width = intrinsic_width(id, sizing_box, available.kind());
        known.horizontal() = settle_width(width);
    }

    if (record.measure)
        return compute_leaf(id, input, box, known);

    const bool has_children =
        std::ranges::any_of(record.children, [&](NodeId child) { return node(child).style.display != Display::None; });
    // With no visible child there is nothing to flex, so an unknown height comes down to the
    // padding and border or the clamped zero height. The loop above the result matters only in
    // PerformLayout, where it wipes the hidden children's boxes.
    if (!has_children) {
        for (auto child : record.children)
            compute(child, input);  // hides the display-none children in PerformLayout mode
        LayoutOutput output;
        output.size.width = *known.horizontal();
        output.size.height =
            known.vertical().value_or(inherent ? box.clamp(Axis::Vertical, 0) : box.padding_border(Axis::Vertical));
        output.content_size = output.size;
        if (input.run_mode == RunMode::PerformLayout)
            write_size(id, output, box);
        return output;
    }
    // The width is settled by now, so a known height completes a size question without running
    // flex. PerformLayout cannot stop here, because the children still have to be placed.
    if (input.run_mode == RunMode::ComputeSize && known.horizontal() && known.vertical())
        return LayoutOutput{Size{*known.horizontal(), *known.vertical()}, Size{*known.horizontal(), *known.vertical()}};

    FlexLayout flex(*this, id, input, box, known);
    const auto output = flex.run();
    if (input.run_mode == RunMode::PerformLayout)
        write_size(id, output, box);
    return output;
}

LayoutOutput LayoutPass::compute_leaf(NodeId id, const LayoutInput& input, const BoxModel& box,
                                      Axes<std::optional<float>> known) {
    const bool inherent = input.sizing_mode == SizingMode::InherentSize;
    LayoutOutput output;
    output.size.width = *known.horizontal();
    // A known height needs no measure call, even in PerformLayout; the callback is asked only for
    // a missing height.
    if (known.vertical()) {
        output.size.height = *known.vertical();
    } else {
        MeasureInput measure_input;
        // The callback works in content sizes, so padding and border come off. The floor at zero
        // covers edges larger than the box: a width of 20 with 30 of padding and border is
        // measured at 0.
        for (auto axis : {Axis::Horizontal, Axis::Vertical}) {
            if (known[axis])
                measure_input.known[axis] = std::max(0.0f, *known[axis] - box.padding_border(axis));
            measure_input.available[axis] = input.available[axis].shrunk_by(box.padding_border(axis));
        }
        // The content sits in the leaf as a browser puts text in a flex container, in an anonymous flex item:
        // stretched across a single-line column, otherwise never narrower than its longest word (a wrapping
        // column sizes the item's height at its fit-content width and stretches it only afterwards).
        auto& known_width = measure_input.known.horizontal();
        const auto& style = node(id).style;
        // Raising the width affects only the measured height, since the output width was set
        // earlier. A content width of 40 with a longest word of 55 is measured at 55, yet the box
        // keeps its width.
        const bool stretched = style.flex_direction == FlexDirection::Column && style.align_items == Align::Stretch &&
                               style.flex_wrap == FlexWrap::NoWrap;
        if (known_width && !stretched)
            known_width =
                std::max(*known_width, intrinsic_content_width(id, AvailableSpace::Kind::MinContent, box).width);
        ++stats().measure_calls;
        const auto measured = node(id).measure(measure_input);
        const auto height = measured.height + box.padding_border(Axis::Vertical);
        output.size.height =
            inherent ? box.clamp(Axis::Vertical, height) : std::max(height, box.padding_border(Axis::Vertical));
    }
    output.content_size = output.size;
    if (input.run_mode == RunMode::PerformLayout)
        write_size(id, output, box);
    return output;
}

// Looks in the cache twice: a width that does not depend on the height is returned before any
// constraint is worked out, and a dependent one only if the constraint matches. A width found at
// an inner height of 200 is thus not reused at 150.
IntrinsicWidth LayoutPass::intrinsic_content_width(NodeId id, AvailableSpace::Kind kind, const BoxModel& box) {
    if (kind == AvailableSpace::Kind::Definite)
        kind = AvailableSpace::Kind::MaxContent;
    auto& record = node(id);
    const auto& entry = record.cache.intrinsic_width(kind);
    if (entry && !entry->width.depends_on_height) {
        ++stats().cache_hits;
        return entry->width;
    }
    const auto constraint = height_constraint(box);
    if (entry && entry->constraint == constraint) {
        ++stats().cache_hits;
        return entry->width;
    }
    const auto width = compute_intrinsic_content_width(id, kind, constraint);
    record.cache.store_intrinsic_width(kind, constraint, width);
    return width;
}

float LayoutPass::intrinsic_width(NodeId id, const BoxModel& box, AvailableSpace::Kind kind) {
    return intrinsic_content_width(id, kind, box).width + box.padding_border(Axis::Horizontal);
}

// At most one field is set, the height taking precedence over the maximum, and neither is set when
// both are auto. A height of 100 with 20 of padding and border gives an inner height of 80.
HeightConstraint LayoutPass::height_constraint(const BoxModel& box) {
    HeightConstraint constraint;
    const auto padding_border = box.padding_border(Axis::Vertical);
    if (box.size.vertical())
        constraint.inner_height = box.clamp(Axis::Vertical, *box.size.vertical()) - padding_border;
    else if (box.max_size.vertical())
        constraint.inner_max_height = box.clamp(Axis::Vertical, *box.max_size.vertical()) - padding_border;
    return constraint;
}

IntrinsicWidth LayoutPass::compute_intrinsic_content_width(NodeId id, AvailableSpace::Kind kind,
                                                           const HeightConstraint& constraint) {
    const auto& record = node(id);
    if (record.style.display == Display::None)
        return {};
    if (record.measure) {
        // Resolved with no parent size, and without using the constraint, so that the width
        // depends on the node alone. That is what allows the result to be marked as independent of
        // the height; measuring at an asker's height would let one asker's width be cached for
        // another.
        const auto box = resolve_box_model(record.style, {});
        // A height in px is known without a parent: an image scales its width to it.
        std::optional<float> measured_height;
        if (box.size.vertical())
            measured_height = box.clamp(Axis::Vertical, *box.size.vertical());
        const auto available =
            kind == AvailableSpace::Kind::MinContent ? AvailableSpace::min_content() : AvailableSpace::max_content();
        return {measure_content_width(id, box, measured_height, available), false};
    }
    return flex_intrinsic_width(*this, id, kind, constraint);
}

// Takes a border-box height but returns a content width, so callers add the padding and border
// themselves. The known width is left empty, which leaves the callback free to report its own.
float LayoutPass::measure_content_width(NodeId id, const BoxModel& box, std::optional<float> height,
                                        AvailableSpace available) {
    MeasureInput input;
    if (height)
        input.known.vertical() = std::max(0.0f, *height - box.padding_border(Axis::Vertical));
    input.available.horizontal() = available.shrunk_by(box.padding_border(Axis::Horizontal));
    ++stats().measure_calls;
    return node(id).measure(input).width;
}

// With a max-content width of 300 and a min-content width of 120, room for 400 gives 300, room for
// 200 gives 200 and room for 80 gives 120. Min-content is computed only when max-content does not
// fit.
float LayoutPass::fit_content_width(NodeId id, const BoxModel& box, float available, SizingMode mode) {
    const auto max_content = intrinsic_width(id, box, AvailableSpace::Kind::MaxContent);
    auto width = max_content;
    if (max_content > available)
        width = std::max(intrinsic_width(id, box, AvailableSpace::Kind::MinContent), available);
    return mode == SizingMode::InherentSize ? box.clamp(Axis::Horizontal, width) : width;
}

void LayoutPass::write_size(NodeId id, const LayoutOutput& output, const BoxModel& box) {
    auto& record = node(id);
    // A full copy, so that a change in any size or edge is noticed. The position is not written
    // here and cannot cause a difference; set_position reports moves.
    const auto before = record.box;
    record.box.width = output.size.width;
    record.box.height = output.size.height;
    record.box.content_width = output.content_size.width;
    record.box.content_height = output.content_size.height;
    record.box.margin = box.margin;
    record.box.border = box.border;
    record.box.padding = box.padding;
    note_change(id, before != record.box);
}

void LayoutPass::set_position(NodeId id, float x, float y) {
    auto& record = node(id);
    const bool changed = record.box.x != x || record.box.y != y;
    record.box.x = x;
    record.box.y = y;
    note_change(id, changed);
}

// Goes through every descendant, whatever its own display value. Showing the node again dirties
// only it and its ancestors, so a descendant that kept its cached layout would be skipped and left
// with an empty box.
void LayoutPass::hide_subtree(NodeId id) {
    auto& record = node(id);
    const auto before = record.box;
    record.box = LayoutBox{};
    record.is_dirty = false;
    // The cached final layouts describe boxes that were just wiped.
    record.cache.clear();
    note_change(id, before != record.box);
    for (auto child : record.children)
        hide_subtree(child);
}

// The flag keeps the list free of duplicates when one node is both resized and moved in a pass. It
// is reset at the start of the next compute_layout, and a later write that restores the old value
// does not take the node off the list.
void LayoutPass::note_change(NodeId id, bool changed) {
    auto& record = node(id);
    if (!changed || record.box_changed)
        return;
    record.box_changed = true;
    m_tree.m_changed.push_back(id);
}

}  // namespace framework::ui::layout
