/*
 * Works out box geometry as plain values and paths, with no state kept between calls. Radii should
 * go through capped_radii first, because rounded_path and inner_path draw what they are given and
 * overlong corners would overlap. The two pixel tests let a painter replace a rounded shape with a
 * rectangle when the result is the same.
 */
#include "framework/ui/paint/box_shape.h"

#include <algorithm>
#include <cmath>

namespace framework::ui {

using layout::Edge;

bool has_any_radius(const Radii& radii) {
    return radii[0] > 0 || radii[1] > 0 || radii[2] > 0 || radii[3] > 0;
}

// Each side limits the sum of its two corners, and the tightest side sets one factor for all four.
// With radii of 9999 in a 100 by 40 box the height gives 40 / 19998, so each radius becomes about
// 20, half the height.
Radii capped_radii(const Radii& radii, float width, float height) {
    if (!has_any_radius(radii))
        return radii;
    // Starting at 1 means radii can shrink but never grow.
    float factor = 1.0f;
    auto limit = [&](float side, float a, float b) {
        if (a + b > side && a + b > 0)
            factor = std::min(factor, side / (a + b));
    };
    limit(width, radii[0], radii[1]);
    limit(height, radii[1], radii[2]);
    limit(width, radii[2], radii[3]);
    limit(height, radii[3], radii[0]);
    Radii out = radii;
    for (float& r : out)
        r = std::max(0.0f, r * factor);
    return out;
}

// Goes clockwise from the top edge. Qt measures arc angles anticlockwise from three o'clock, so
// each corner sweeps -90: the top right one starts at 90, the top, and ends at 0, the right. A
// corner of zero radius needs no arc, as the line before it already ends there.
QPainterPath rounded_path(const QRectF& rect, const Radii& r) {
    QPainterPath path;
    if (!has_any_radius(r)) {
        path.addRect(rect);
        return path;
    }
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    path.moveTo(x + r[0], y);
    path.lineTo(x + w - r[1], y);
    if (r[1] > 0)
        path.arcTo(x + w - 2 * r[1], y, 2 * r[1], 2 * r[1], 90, -90);
    path.lineTo(x + w, y + h - r[2]);
    if (r[2] > 0)
        path.arcTo(x + w - 2 * r[2], y + h - 2 * r[2], 2 * r[2], 2 * r[2], 0, -90);
    path.lineTo(x + r[3], y + h);
    if (r[3] > 0)
        path.arcTo(x, y + h - 2 * r[3], 2 * r[3], 2 * r[3], 270, -90);
    path.lineTo(x, y + r[0]);
    if (r[0] > 0)
        path.arcTo(x, y, 2 * r[0], 2 * r[0], 180, -90);
    path.closeSubpath();
    return path;
}

bool clear_of_corners(const QRectF& box, const Radii& r, const QRectF& area) {
    const QRectF corners[4] = {
        QRectF(box.left(), box.top(), r[0], r[0]),
        QRectF(box.right() - r[1], box.top(), r[1], r[1]),
        QRectF(box.right() - r[2], box.bottom() - r[2], r[2], r[2]),
        QRectF(box.left(), box.bottom() - r[3], r[3], r[3]),
    };
    // Rectangles that merely touch do not intersect in Qt: with 8 px corners on a box 100 high, an
    // area of rows 8 to 92 is clear.
    for (const QRectF& corner : corners)
        if (corner.width() > 0 && area.intersects(corner))
            return false;
    return true;
}

bool on_whole_pixels(const QTransform& to_device, const QRectF& rect) {
    if (to_device.type() > QTransform::TxScale)
        return false;
    // The test is on the device edges: an edge at 10.5 fails at scale 1 but passes at scale 2,
    // where it lands on 21.
    const QRectF device = to_device.mapRect(rect);
    // Within a thousandth of a pixel: coverage rounds to whole there.
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1.0 / 1024; };
    return whole(device.left()) && whole(device.top()) && whole(device.right()) && whole(device.bottom());
}

// Edges wider than the box give a negative width or height, so check the result before drawing in
// it.
QRectF inner_rect(const QRectF& box, const layout::Edges<float>& e) {
    return box.adjusted(e[Edge::Left], e[Edge::Top], -e[Edge::Right], -e[Edge::Bottom]);
}

QPainterPath inner_path(const QRectF& border_box, const Radii& r, const layout::Edges<float>& border) {
    const QRectF inner = inner_rect(border_box, border);
    if (inner.width() <= 0 || inner.height() <= 0)
        return {};
    // Each inner radius loses the border widths of its two sides (CSS's inner border radius).
    Radii inner_radii{
        std::max(0.0f, r[0] - std::max(border[Edge::Left], border[Edge::Top])),
        std::max(0.0f, r[1] - std::max(border[Edge::Right], border[Edge::Top])),
        std::max(0.0f, r[2] - std::max(border[Edge::Right], border[Edge::Bottom])),
        std::max(0.0f, r[3] - std::max(border[Edge::Left], border[Edge::Bottom])),
    };
    // The reduced radii are capped again because the inner box is smaller too. A radius of 8
    // between borders of 2 and 3 becomes 5.
    return rounded_path(inner, capped_radii(inner_radii, float(inner.width()), float(inner.height())));
}

std::pair<QPointF, QPointF> gradient_line(const GradientDirection& direction, float width, float height) {
    double dx = 0, dy = 1;  // unit vector of the gradient, y down
    if (direction.kind == GradientDirection::Kind::Angle) {
        const double radians = double(direction.degrees) * M_PI / 180.0;
        // Zero degrees points up and angles turn clockwise: 90 gives (1, 0), to the right.
        dx = std::sin(radians);
        dy = -std::cos(radians);
    } else if (direction.dx != 0 && direction.dy != 0) {
        // Towards a corner: perpendicular to the diagonal joining the two other corners.
        dx = direction.dx * double(height);
        dy = direction.dy * double(width);
        // Width and height are swapped on purpose: for the bottom right of a 200 by 100 box this
        // gives (100, 200), at right angles to the other diagonal, (-200, 100). Dividing by the
        // length makes it a unit vector.
        const double length = std::hypot(dx, dy);
        if (length > 0) {
            dx /= length;
            dy /= length;
        }
    } else {
        dx = direction.dx;
        dy = direction.dy;
    }
    // Half the box's extent along the direction, so the end colours land exactly on the edges or
    // corners: 200 by 100 at 90 degrees gives 100, and the line runs from x 0 to 200.
    const double half = (std::abs(width * dx) + std::abs(height * dy)) / 2;
    const QPointF centre(width / 2.0, height / 2.0);
    return {centre - QPointF(dx * half, dy * half), centre + QPointF(dx * half, dy * half)};
}

}  // namespace framework::ui
