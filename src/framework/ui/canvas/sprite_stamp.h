#pragma once
// stamp_sprite: places one small premultiplied picture at many whole-pixel points (a map's station dots).
// Onto a plain image (no transform, full opacity, source-over, at most a rectangular clip) it blends the
// pixels itself, exactly as the raster engine blends an image at a whole-pixel point, without a draw
// call per point; anywhere else it draws the picture once per point.
// Engine thread (painting).

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <span>

class QPainter;

namespace framework::ui::canvas {

// Given: the stamps overlap in the order of the points. Any: a picture of one colour (only its coverage
// varies), whose overlaps come out alike in any order, up to rounding (a level or two where many pile
// up); the stamps are then placed row by row, which keeps the target's memory at hand.
enum class StampOrder : std::uint8_t { Given, Any };

// Each point is where the picture's top-left pixel goes, in the painter's device pixels.
void stamp_sprite(QPainter& painter, const QImage& sprite, std::span<const QPoint> at,
                  StampOrder order = StampOrder::Given);

}  // namespace framework::ui::canvas
