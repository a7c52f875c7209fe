#pragma once
// The min-content and max-content widths of a flex container's content, from its children's contributions:
// a row adds its items up (a wrapping row under min-content takes the widest), a column takes the widest.
// A row item whose definite basis it cannot flex away from contributes its hypothetical main size.
// Engine thread (inside layout).

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/layout_input.h"
#include "framework/ui/layout/node_id.h"

namespace framework::ui::layout {

class LayoutPass;

// The content width, without the container's own padding and border. A column that wraps lays its items out
// at their max-content widths, breaking lines at its height (the constraint's, else its own), else at its
// maximum height.
IntrinsicWidth flex_intrinsic_width(LayoutPass& pass, NodeId container, AvailableSpace::Kind kind,
                                    const HeightConstraint& constraint);

}  // namespace framework::ui::layout
