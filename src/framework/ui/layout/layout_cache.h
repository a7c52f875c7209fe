#pragma once
// LayoutCache: the answers one node gave during earlier layout questions, kept until the node or one of its
// descendants changes (LayoutTree clears the cache of a dirty node and of all its ancestors).
// It is what makes layout incremental: a clean subtree asked the same final question again is skipped whole.
// Engine thread; owned by the node it belongs to.

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/layout_input.h"

#include <array>
#include <cstdint>
#include <optional>

namespace framework::ui::layout {

class LayoutCache {
public:
    // Size answers kept per node. In one pass a flex item is asked at most five different size questions
    // (max-content basis, min-content for its automatic minimum, its cross size at the flexed main size,
    // its stretched size, and a parent's fit-content probe). On the 2,000-element window benchmark two,
    // four and eight entries made the same number of measure calls; eight leaves a margin for deeper
    // trees at about 700 bytes per node.
    static constexpr std::size_t SIZE_ENTRY_COUNT = 8;

    std::optional<LayoutOutput> find_size(const LayoutInput& input) const;
    void store_size(const LayoutInput& input, const LayoutOutput& output);

    // The question of the last PerformLayout: asked again, the subtree's boxes are still right.
    std::optional<LayoutOutput> find_final(const LayoutInput& input) const;
    void store_final(const LayoutInput& input, const LayoutOutput& output);

    // Min-content and max-content widths (content-based, without the node's own padding and border). Most
    // depend on nothing outside the subtree and answer every later question; one that depended on the
    // height constraint answers only questions with the same constraint.
    struct IntrinsicEntry {
        HeightConstraint constraint;
        IntrinsicWidth width;
    };
    // The last answer of that kind, whichever constraint it was asked with: the asker checks the
    // constraint (and builds its own) only when the answer depended on it.
    const std::optional<IntrinsicEntry>& intrinsic_width(AvailableSpace::Kind kind) const {
        return kind == AvailableSpace::Kind::MinContent ? m_min_content_width : m_max_content_width;
    }
    void store_intrinsic_width(AvailableSpace::Kind kind, const HeightConstraint& constraint,
                               const IntrinsicWidth& width);

    void clear();

private:
    struct Entry {
        LayoutInput input;
        LayoutOutput output;
    };

    std::array<std::optional<Entry>, SIZE_ENTRY_COUNT> m_sizes;
    std::size_t m_next_slot = 0;
    std::optional<Entry> m_final;
    std::optional<IntrinsicEntry> m_min_content_width;
    std::optional<IntrinsicEntry> m_max_content_width;
};

}  // namespace framework::ui::layout
