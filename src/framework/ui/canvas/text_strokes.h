#pragma once
// The stroke of a text (a name outlined in the background colour under its fill, as a halo) painted
// from a kept picture. Qt strokes a text's outline slowly (every glyph's curves with their joins, then a
// fill of that outline): about a millisecond for a short name, which a map pays again for the same
// names frame after frame. The picture of one stroke at one sub-pixel offset is kept (the last 32 used)
// and blended at whole device pixels, within a level of the outline's own fill.
// Any thread (the kept pictures are shared under a lock).

#include <QFont>
#include <QPen>
#include <QPointF>
#include <QString>

class QPainter;

namespace framework::ui::canvas {

// Strokes text with pen, its baseline starting at `at` in the painter's coordinates, from a kept
// picture. False, having painted nothing, unless the painter is a plain one for it: an image at device
// scale 1 under a translation and scale, full opacity, source-over, a solid pen.
bool stroke_text_kept(QPainter& painter, const QString& text, const QFont& font, QPointF at, const QPen& pen);

// How many pictures were made since the start (tests).
int text_strokes_made();

}  // namespace framework::ui::canvas
