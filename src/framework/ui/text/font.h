#pragma once
// Fonts for text styles: the QFont of a TextStyle (family, size in px, weight, letter spacing), with
// "system-ui" and "sans-serif" mapped to the desktop's default sans family (fontconfig's choice), and
// the reference paint device every text measurement and drawing uses (sizes are converted to points at
// its resolution, so fractional pixel sizes such as 13.5 px survive). Glyphs missing from the family (CJK)
// come from Qt's font fallback.
// Engine thread (QFont needs the GUI application).

#include "framework/ui/style/computed_style.h"

#include <QFont>

class QPaintDevice;

namespace framework::ui {

QFont make_font(const TextStyle& style);
// The device fonts are measured against: an image, like every surface the tree is painted on.
const QPaintDevice* text_reference_device();

}  // namespace framework::ui
