#pragma once
// AttachedStyle: an element's style entries as the element keeps them: fixed declarations as they are,
// and for each bound entry or condition block a cache that its own effect (under the element's owner)
// fills, marking the element for restyling when the result changed. Computing the style then walks the
// entries in order with the element's state bits, reading only caches: no closure runs in the frame.
// Engine thread only; owned by its element.

#include "framework/ui/element/element_id.h"
#include "framework/ui/style/computed_style.h"
#include "framework/ui/style/style.h"

#include <memory>
#include <vector>

namespace framework::ui {

struct AttachedEntry {
    enum class Kind : std::uint8_t { Fixed, Bound, Block };
    Kind kind = Kind::Fixed;
    Declaration fixed{Property::Display, 0.0f};
    std::shared_ptr<std::vector<Declaration>> bound;  // the last result of a bound entry
    StateMask states = 0;
    std::shared_ptr<bool> condition;  // the last result of a condition block; null for state blocks
    std::vector<AttachedEntry> inner;
};

class AttachedStyle {
public:
    // Appends a style's entries, starting an effect for every bound entry and condition; the effects run
    // once now (filling the caches) and mark `element` for restyling on later changes.
    void append(const Style& style, ElementId element);

    bool empty() const { return m_entries.empty(); }
    // Whether any block depends on state bits (a state change restyles only such elements).
    StateMask state_mask() const { return m_state_mask; }

    // Applies the entries in order for these state bits.
    void apply(StyleComputation& computation, StateMask states) const;

private:
    std::vector<AttachedEntry> m_entries;
    StateMask m_state_mask = 0;
};

}  // namespace framework::ui
