#pragma once
// A polyline stroked with round joins and round caps (a scope's wave), rasterised here rather than
// outlined by Qt's stroker and filled by FreeType. Such a stroke is the union of its segments'
// capsules: every point within half the width of the line. Each pixel's coverage is worked out from
// its centre's distance to the nearest segment (the part of a pixel-wide box round that distance that
// lies within half the width), so a pixel is only ever visited by the few segments that come within
// its reach, and overlapping joins count once. The edges differ from an exact-area rasteriser by a few
// levels where the line runs slanted; the inside is the pen's colour exactly.
// Plain functions, any thread.

#include <QPainterPath>
#include <QPen>

#include <cstdint>

class QPainter;

namespace framework::ui::canvas {

// Whether the pen and path are of the kind stroke_round_polyline takes: a solid pen with round joins and
// caps, a path of moves and lines only (any number of subpaths: their union is stroked at once).
bool is_round_polyline(const QPainterPath& path, const QPen& pen);

// Whether stroke_round_polyline takes this stroke on this painter: a solid, anti-aliased pen with round
// joins and caps, a path of moves and lines only, on a plain image target (see plain_image_target)
// whose transform keeps distances alike in every direction (moves, one scale, turns).
bool can_stroke_round_polyline(QPainter& painter, const QPainterPath& path, const QPen& pen);

// Which code works out the coverage: the fastest this processor runs (eight pixels at a time where it has
// AVX2), or the plain one every processor runs, for a test to hold the two alike.
enum class CoverageCode : std::uint8_t { Fastest, Plain };

// Strokes path with pen as above; false, having painted nothing, when can_stroke_round_polyline says no.
bool stroke_round_polyline(QPainter& painter, const QPainterPath& path, const QPen& pen,
                           CoverageCode code = CoverageCode::Fastest);

}  // namespace framework::ui::canvas
