#pragma once
// A long polyline (a scope's 512-point wave) stroked tile by tile. Qt's stroker and FreeType's
// rasteriser both cost the whole outline on every call, and FreeType walks it again for each band of
// rows its fixed cell pool holds; a layer drawn in strips used to pay that once per strip. Here each
// tile of the painter's pixels strokes only the runs of segments that come near it, cut where a
// segment and its neighbour lie farther off than their own joins and caps reach (a gentle turn's miter
// reaches little past half a width, a sharp one's up to the miter limit), and fills that outline
// within the tile alone. Inside the tile the runs cover what the whole line covers, so the pixels are
// those of the whole outline filled (solid_fill.h). A line that climbs steeply from point to point (a
// wave of loud, bright music) is cut into narrower tiles, whose rows FreeType's pool of cells holds.
// Plain functions, any thread.

#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace framework::ui::canvas {

// Whether path is a polyline long enough to be worth stroking in tiles: moves and lines only, every
// subpath open, more segments than a tile's set-up costs.
bool is_long_polyline(const QPainterPath& path);

// How far (in the path's units) a stroke with pen reaches past its segments: half its width, or as
// far as a miter join may reach.
double stroke_reach(const QPen& pen);

// The bounds of what stroking path with pen may paint, in the path's units: its points' bounds and the
// stroke's reach round them (a little more than Qt's outline's bounds, never less).
QRectF polyline_stroke_bounds(const QPainterPath& path, const QPen& pen);

// Strokes a long polyline with a solid pen tile by tile through fill_solid; false, having painted
// nothing, when the painter or pen is not the plain case and Qt must stroke it.
bool stroke_in_tiles(QPainter& painter, const QPainterPath& path, const QPen& pen);

}  // namespace framework::ui::canvas
