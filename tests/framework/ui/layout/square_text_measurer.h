#pragma once
// A text measurer for the square test font (TolvexSquare): every character, the space included, is one em
// wide, a line is one em tall, and lines break at spaces only, as Chromium breaks them with that font.
// It lets the oracle tests compare text layout with Chromium's to the pixel without Qt. Test thread only.

#include "framework/ui/layout/measure.h"

#include <string>

namespace tolvex::testing {

framework::ui::layout::MeasureFunction square_text_measurer(std::string text, float font_size);

}  // namespace tolvex::testing
