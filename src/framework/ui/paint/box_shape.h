#pragma once
// The shapes of a box: its border box with corner radii, capped as CSS caps them (when two adjacent
// radii are longer than their side, every radius shrinks by the same factor, so 9999 makes a pill), the
// inner (padding) box with the radii less the border widths, and linear gradient end points for an
// angle or a side or corner direction.
// Plain functions; engine thread (QPainterPath).

#include "framework/ui/layout/geometry.h"
#include "framework/ui/style/values.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <array>

namespace framework::ui {

using Radii = std::array<float, 4>;  // by Corner: top left, top right, bottom right, bottom left

Radii capped_radii(const Radii& radii, float width, float height);
bool has_any_radius(const Radii& radii);
QPainterPath rounded_path(const QRectF& rect, const Radii& capped);
// The padding box's shape: the border box shrunk by the border widths, radii shrunk with it.
QPainterPath inner_path(const QRectF& border_box, const Radii& capped, const layout::Edges<float>& border);
QRectF inner_rect(const QRectF& border_box, const layout::Edges<float>& edges);

// Whether `area` (the box's coordinates) meets none of the squares its rounded corners take: there the
// rounded shape, and its inner shape, are their rectangles.
bool clear_of_corners(const QRectF& border_box, const Radii& capped, const QRectF& area);
// Whether `rect` lands on whole device pixels under `to_device` (a scale and offset at most): then a
// rectangle clipped or filled with or without anti-aliasing covers the same pixels, wholly.
bool on_whole_pixels(const QTransform& to_device, const QRectF& rect);

// Start and end of the gradient line in a box of that size (CSS's rules for angles and corners).
std::pair<QPointF, QPointF> gradient_line(const GradientDirection& direction, float width, float height);

}  // namespace framework::ui
