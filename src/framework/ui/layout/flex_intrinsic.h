#pragma once
// The min-content and max-content widths of a flex container's content, from its children's contributions:
// a row adds its items up (a wrapping row under min-content takes the widest), a column takes the widest.
// A row item's contribution is held to its flex basis when it cannot grow (a maximum) or shrink (a minimum).
// Engine thread (inside layout).

#include "framework/ui/layout/available_space.h"
#include "framework/ui/layout/node_id.h"

namespace framework::ui::layout {

class LayoutPass;

// The content width, without the container's own padding and border.
float flex_intrinsic_width(LayoutPass& pass, NodeId container, AvailableSpace::Kind kind);

}  // namespace framework::ui::layout
