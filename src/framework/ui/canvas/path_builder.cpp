/*
 * Turns canvas path calls into a QPainterPath, mapping points through the given transform as they
 * are added. The flag m_has_current decides whether a line or arc joins the existing subpath or
 * starts one, and begin resets it together with the path. Arcs and rectangles are first built as
 * separate pieces in untransformed coordinates, then mapped and merged: an arc continues the
 * current subpath, while a rectangle is added as a closed one. add replays a stored Path2D through
 * these same methods.
 */
#include "framework/ui/canvas/path_builder.h"

#include "framework/ui/canvas/limits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace framework::ui::canvas {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

bool all_finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Infinity is brought to the limit, but NaN would pass through std::clamp, so callers check their
// arguments with all_finite first.
double clamp_coordinate(float v) {
    return std::clamp(static_cast<double>(v), -double(MAX_COORDINATE), double(MAX_COORDINATE));
}

QPointF point(float x, float y) {
    return {clamp_coordinate(x), clamp_coordinate(y)};
}

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// Appends the elements of piece after its first move, so it continues the current subpath.
void append_continuing(QPainterPath& path, const QPainterPath& piece) {
    // Element 0 is the piece's own move, which would break the subpath, so the loop starts at 1.
    for (int i = 1; i < piece.elementCount(); ++i) {
        const QPainterPath::Element e = piece.elementAt(i);
        if (e.isLineTo()) {
            path.lineTo(e);
        } else if (e.isCurveTo() && i + 2 < piece.elementCount()) {
            // Qt stores a cubic as three elements, the first control point and then two data
            // elements, so i skips the two already used.
            path.cubicTo(e, piece.elementAt(i + 1), piece.elementAt(i + 2));
            i += 2;
        } else if (e.isMoveTo()) {
            path.moveTo(e);
        }
    }
}

}  // namespace

// Whole turns are caught before fmod, which would reduce them to 0 and draw nothing. From 0 to
// -pi/2 clockwise, fmod gives -pi/2 and adding TAU makes it 3pi/2, the long way round;
// counter-clockwise the same angles give -pi/2.
double arc_sweep(double start, double end, bool counter_clockwise) {
    if (!counter_clockwise && end - start >= TAU)
        return TAU;
    if (counter_clockwise && start - end >= TAU)
        return -TAU;
    if (!counter_clockwise) {
        double sweep = std::fmod(end - start, TAU);
        if (sweep < 0)
            sweep += TAU;
        return sweep;
    }
    double sweep = std::fmod(start - end, TAU);
    if (sweep < 0)
        sweep += TAU;
    return -sweep;
}

void PathBuilder::begin() {
    m_path = QPainterPath();
    m_has_current = false;
}

void PathBuilder::move_to(float x, float y, const QTransform& t) {
    if (!all_finite({x, y}))
        return;
    m_path.moveTo(t.map(point(x, y)));
    // Set only after a point was really added; a refused move leaves the previous current point in
    // force.
    m_has_current = true;
}

void PathBuilder::line_to(float x, float y, const QTransform& t) {
    if (!all_finite({x, y}))
        return;
    if (!m_has_current) {
        move_to(x, y, t);
        return;
    }
    m_path.lineTo(t.map(point(x, y)));
}

void PathBuilder::arc(float cx, float cy, float radius, float start, float end, bool counter_clockwise,
                      const QTransform& t) {
    if (!all_finite({cx, cy, radius, start, end}) || radius < 0.0F)
        return;
    const double r = std::min<double>(radius, MAX_COORDINATE);
    const QPointF centre = point(cx, cy);
    const QPointF first = centre + QPointF(r * std::cos(start), r * std::sin(start));
    // An arc is joined to the current point by a straight line to its first point; without one it
    // starts there.
    if (m_has_current)
        m_path.lineTo(t.map(first));
    else
        m_path.moveTo(t.map(first));
    m_has_current = true;
    const double sweep = arc_sweep(start, end, counter_clockwise);
    // The first point has been added by now, so a zero radius or sweep still moves the current
    // point.
    if (r == 0.0 || sweep == 0.0)
        return;
    // Qt measures angles counter-clockwise with y up, the canvas clockwise with y down: both the start
    // and the sweep change sign.
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath piece;
    piece.arcMoveTo(box, -degrees(start));
    piece.arcTo(box, -degrees(start), -degrees(sweep));
    // The whole piece is mapped rather than its box, so rotation and shear bend the curve
    // correctly. Its opening move is left out because the path already stands at that point.
    append_continuing(m_path, t.map(piece));
}

void PathBuilder::add_closed(const QPainterPath& piece, QPointF corner, const QTransform& t) {
    m_path.addPath(t.map(piece));
    // addPath leaves the path at the end of the piece, so this move puts the current point on the
    // corner for whatever follows.
    m_path.moveTo(t.map(corner));
    m_has_current = true;
}

void PathBuilder::rect(float x, float y, float w, float h, const QTransform& t) {
    if (!all_finite({x, y, w, h}))
        return;
    const QPointF corner = point(x, y);
    // The sum of two finite floats can overflow to infinity; the clamp in point brings it back to
    // the limit.
    const QPointF far = point(x + w, y + h);
    QPainterPath piece;
    piece.moveTo(corner);
    piece.lineTo(far.x(), corner.y());
    piece.lineTo(far);
    piece.lineTo(corner.x(), far.y());
    piece.closeSubpath();
    add_closed(piece, corner, t);
}

void PathBuilder::round_rect(float x, float y, float w, float h, std::array<float, 4> radii, const QTransform& t) {
    if (!all_finite({x, y, w, h, radii[0], radii[1], radii[2], radii[3]}))
        return;
    if (std::any_of(radii.begin(), radii.end(), [](float r) { return r < 0.0F; }))
        return;
    // Kept as given, before any mirroring, because the next subpath starts at x, y even when the
    // size is negative.
    const QPointF corner = point(x, y);
    double left = corner.x(), top = corner.y();
    double width = clamp_coordinate(w), height = clamp_coordinate(h);
    auto [tl, tr, br, bl] = std::array<double, 4>{radii[0], radii[1], radii[2], radii[3]};
    // A negative size mirrors the rectangle, and its corners with it.
    if (width < 0) {
        // With x 10 and w -4, left becomes 6 and width 4, and the left and right radii trade
        // places.
        left += width;
        width = -width;
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (height < 0) {
        top += height;
        height = -height;
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    // Radii that do not fit are scaled down together, keeping their proportions.
    double scale = 1.0;
    // Each side is compared with the two radii that share it, and the tightest side sets the
    // scale. With width 10, height 20 and all radii 8, the top gives 10 / 16 = 0.625, so every
    // radius becomes 5.
    for (const auto& [sum, side] :
         {std::pair{tl + tr, width}, std::pair{tr + br, height}, std::pair{br + bl, width}, std::pair{bl + tl, height}})
        if (sum > side && sum > 0)
            scale = std::min(scale, side / sum);
    tl *= scale;
    tr *= scale;
    br *= scale;
    bl *= scale;
    const double right = left + width;
    const double bottom = top + height;
    QPainterPath piece;
    piece.moveTo(left + tl, top);
    piece.lineTo(right - tr, top);
    // In Qt 90 degrees is the top of the box, and a sweep of -90 runs clockwise to its right side.
    // Each of the four arcs starts where the edge before it ends.
    piece.arcTo(QRectF(right - 2 * tr, top, 2 * tr, 2 * tr), 90, -90);
    piece.lineTo(right, bottom - br);
    piece.arcTo(QRectF(right - 2 * br, bottom - 2 * br, 2 * br, 2 * br), 0, -90);
    piece.lineTo(left + bl, bottom);
    piece.arcTo(QRectF(left, bottom - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    piece.lineTo(left, top + tl);
    piece.arcTo(QRectF(left, top, 2 * tl, 2 * tl), 180, -90);
    piece.closeSubpath();
    add_closed(piece, corner, t);
}

void PathBuilder::close() {
    // The flag stays set after closing, so a following line_to appends to the path instead of
    // turning into a move.
    if (m_has_current)
        m_path.closeSubpath();
}

// The path is not begun afresh: a stored path that opens with a line joins the current point.
// Elements are checked one by one, so a non-finite one is skipped and the rest are still added.
void PathBuilder::add(const Path2D& path, const QTransform& t) {
    for (const PathElement& e : path.elements()) {
        const auto& v = e.values;
        switch (e.verb) {
            case PathVerb::MoveTo:
                move_to(v[0], v[1], t);
                break;
            case PathVerb::LineTo:
                line_to(v[0], v[1], t);
                break;
            case PathVerb::Arc:
                arc(v[0], v[1], v[2], v[3], v[4], e.counter_clockwise, t);
                break;
            case PathVerb::RoundRect:
                round_rect(v[0], v[1], v[2], v[3], {v[4], v[5], v[6], v[7]}, t);
                break;
            case PathVerb::Rect:
                rect(v[0], v[1], v[2], v[3], t);
                break;
            case PathVerb::Close:
                close();
                break;
        }
    }
}

}  // namespace framework::ui::canvas
