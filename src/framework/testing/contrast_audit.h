#pragma once
// The contrast audit: every text shown in a tree, with the colour it is drawn in and what lies behind
// it (its own and its ancestors' backgrounds, composed over a base colour, each stop of a gradient
// taken on its own), measured by the WCAG 2 contrast ratio. Texts that are not drawn (hidden, faded out,
// clipped away, empty) and texts of disabled controls (which the guideline leaves out) are not
// counted. What is painted behind a text by an element that is not its ancestor (a sibling layer, a
// picture) is not seen.
// Engine thread only; reads the last frame's styles and layout.

#include "framework/ui/element/element_id.h"
#include "framework/ui/theme/colour.h"

#include <QRectF>

#include <string>
#include <vector>

namespace framework::testing {

struct TextContrast {
    ui::ElementId element;
    std::string text;
    ui::Rgba colour;      // as drawn, composed over the background
    ui::Rgba background;  // the worst one where a gradient gives several
    float ratio = 21;
};

// WCAG 2 relative luminance of an opaque colour, and the contrast ratio of two (1 to 21).
[[nodiscard]] float relative_luminance(ui::Rgba colour);
[[nodiscard]] float contrast_ratio(ui::Rgba a, ui::Rgba b);

// The texts under `root` drawn inside `visible` (window coordinates) whose ratio is below `minimum`.
[[nodiscard]] std::vector<TextContrast> low_contrast_texts(ui::ElementId root, QRectF visible, ui::Rgba base,
                                                           float minimum);

// "“Play” #6b7280ff on #111827ff: 2.1" lines, one per text, for a failure message.
[[nodiscard]] std::string describe(const std::vector<TextContrast>& texts);

}  // namespace framework::testing
