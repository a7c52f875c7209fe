#pragma once
// Absolutely positioned children: sized and placed against their parent's padding box, out of flex flow.
// Insets may be negative (a glow hanging outside its card). With neither inset on an axis, the child sits
// where it would as the container's only flex item (justify-content and align-self place it) and may take
// the room from there to the far edge; between two insets it stretches, or aligns by its own align-self.
// Engine thread (inside layout).

#include "framework/ui/layout/box_model.h"
#include "framework/ui/layout/flex_axes.h"
#include "framework/ui/layout/node_id.h"

namespace framework::ui::layout {

class LayoutPass;
struct LayoutStyle;

struct AbsoluteContainer {
    const LayoutStyle* style = nullptr;  // the container's
    BoxModel box;                        // the container's resolved edges
    Size border_box;                     // the container's final size
    FlexAxes axes{FlexDirection::Column};
};

void lay_out_absolute_child(LayoutPass& pass, NodeId child, const AbsoluteContainer& container);

}  // namespace framework::ui::layout
