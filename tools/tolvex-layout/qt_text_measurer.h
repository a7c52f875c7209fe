#pragma once
// A layout measure callback for plain text, wrapped at word boundaries with Qt's text layout: the widest
// line's natural width and the sum of the line heights, in the given font at the given pixel size.
// Engine thread (Qt's GUI thread): QTextLayout needs the application's font database.

#include "framework/ui/layout/measure.h"

#include <QFont>
#include <QString>

namespace tolvex::tools {

framework::ui::layout::MeasureFunction qt_text_measurer(QString text, QFont font, float pixel_size);

}  // namespace tolvex::tools
