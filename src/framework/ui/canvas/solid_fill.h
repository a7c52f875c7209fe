#pragma once
// Solid fills rasterised by FreeType's anti-aliasing rasteriser and blended straight into the painter's
// image. Qt's raster engine splits a long outline (a stroked 512-point wave) into bands of a few rows
// and walks the whole outline again for each band: 15 ms for one wave at 1200x800, where FreeType's
// rasteriser takes about 1 ms for the same exact-area coverage (within two levels of Qt's). Only the
// plain case is taken: an image painter (premultiplied ARGB or Alpha8) with anti-aliasing, no clip,
// source-over or plus, a solid colour (or on Alpha8, a shadow's mask, any opaque brush); anything else
// is left to Qt.
// Any thread (one FreeType library per thread).

#include <QBrush>
#include <QPainterPath>

class QPainter;

namespace framework::ui::canvas {

// Whether fill_solid takes a fill with brush on this painter (so that a stroke's outline is worth making).
bool can_fill_solid(QPainter& painter, const QBrush& brush);

// Fills path (in the painter's current coordinates, with its own fill rule) with brush; false, having
// painted nothing, when the case is not the plain one above and Qt must fill it. With `within` (device
// pixels), only those pixels are painted, as the same fill without it paints them.
bool fill_solid(QPainter& painter, const QPainterPath& path, const QBrush& brush);
bool fill_solid(QPainter& painter, const QPainterPath& path, const QBrush& brush, const QRect& within);

// Fills an axis-aligned rectangle (in the painter's current coordinates, which must only scale and move)
// the same way, each pixel's coverage worked out from the part of it the rectangle covers rather than
// by the rasteriser; false, having painted nothing, where fill_solid would decline or the transform
// turns the rectangle.
bool fill_rect_solid(QPainter& painter, const QRectF& rect, const QBrush& brush);

// Fills a rectangle that covers the painter's whole ARGB image, as fill_rect_solid would fill it over
// transparent pixels, writing every pixel without reading any: what the image held is replaced. False,
// having painted nothing, where fill_rect_solid would decline, the painter does not paint source-over
// or the rectangle leaves any pixel partly uncovered.
bool fill_whole_image(QPainter& painter, const QRectF& rect, const QBrush& brush);

}  // namespace framework::ui::canvas
