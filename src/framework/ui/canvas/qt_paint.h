#pragma once
// Conversions from canvas values to Qt's: colours, gradients as brushes (with the canvas's stop rules
// and the conic gradient's clockwise direction), and CSS fonts as QFonts.
// Engine thread (QFont needs the GUI application).

#include "framework/ui/canvas/css_font.h"
#include "framework/ui/canvas/gradient.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace framework::ui::canvas {

QColor to_qcolor(Colour colour);
// A gradient without stops, or a linear or radial one that collapses to nothing, paints nothing, as
// in the HTML canvas.
QBrush to_qbrush(const Paint& paint);
// system-ui, sans-serif and the platform aliases take the desktop's default sans family; monospace the
// fixed one. Sizes are whole pixels.
QFont to_qfont(const CssFont& font);

}  // namespace framework::ui::canvas
