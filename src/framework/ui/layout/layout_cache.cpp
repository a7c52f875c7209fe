/*
 * Keeps one node's layout answers in a ring of sizes, a single final layout and one intrinsic
 * width per kind, with lookups that compare inputs by value and return nullopt on a miss.
 */
#include "framework/ui/layout/layout_cache.h"

namespace framework::ui::layout {

// The final entry is compared field by field, without run_mode, so that a size question can match
// it; an input field that affects the size belongs in that list too.
std::optional<LayoutOutput> LayoutCache::find_size(const LayoutInput& input) const {
    for (const auto& entry : m_sizes) {
        if (entry && entry->input == input)
            return entry->output;
    }
    // A final layout answers a size question asked in the same terms.
    if (m_final && m_final->input.known == input.known && m_final->input.parent_size == input.parent_size &&
        m_final->input.available == input.available && m_final->input.sizing_mode == input.sizing_mode &&
        m_final->input.known_is_definite == input.known_is_definite)
        return m_final->output;
    return std::nullopt;
}

void LayoutCache::store_size(const LayoutInput& input, const LayoutOutput& output) {
    m_sizes[m_next_slot] = Entry{input, output};
    // Wraps round: the ninth answer lands in slot 0, over the oldest.
    m_next_slot = (m_next_slot + 1) % SIZE_ENTRY_COUNT;
}

std::optional<LayoutOutput> LayoutCache::find_final(const LayoutInput& input) const {
    if (m_final && m_final->input == input)
        return m_final->output;
    return std::nullopt;
}

void LayoutCache::store_final(const LayoutInput& input, const LayoutOutput& output) {
    m_final = Entry{input, output};
}

// A new constraint replaces the previous entry of that kind.
void LayoutCache::store_intrinsic_width(AvailableSpace::Kind kind, const HeightConstraint& constraint,
                                        const IntrinsicWidth& width) {
    (kind == AvailableSpace::Kind::MinContent ? m_min_content_width : m_max_content_width) =
        IntrinsicEntry{constraint, width};
}

void LayoutCache::clear() {
    m_sizes = {};
    m_next_slot = 0;
    m_final.reset();
    m_min_content_width.reset();
    m_max_content_width.reset();
}

}  // namespace framework::ui::layout
