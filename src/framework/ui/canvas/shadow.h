#pragma once
// Shadows: QPainter has none, so a shadowed shape is drawn a second time as a coverage mask, blurred
// with a deviation of blur / 2, coloured with the shadow colour and composited at the shadow offset
// under the painter's clip, opacity and composition mode, before the shape itself is drawn. A wide blur
// is worked at a reduced resolution (it keeps no finer detail). Offsets and blur are in canvas units
// and do not follow the transform, as in the HTML canvas.
// Engine thread (painting).

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>

class QPainter;

namespace framework::ui::canvas {

struct ShadowStyle {
    QColor colour;
    float blur = 0;
    float offset_x = 0;
    float offset_y = 0;

    // A shadow shows only with some colour and either a blur or an offset.
    bool is_visible() const { return colour.alpha() > 0 && (blur > 0 || offset_x != 0 || offset_y != 0); }
};

// What draw paints when it is one simple shape, in the painter's current coordinates, painted at one
// alpha (0 to 1): its shadow's mask is then worked out rather than drawn (see shadow_shapes.h) where the
// transform allows. A box with its corners rounded by one radius, upright on the device:
struct ShadowBox {
    QRectF rect;
    double radius = 0.0;
    double alpha = 1.0;
};
// A straight segment stroked `width` wide, under a transform that keeps circles round:
struct ShadowSegment {
    QPointF from;
    QPointF to;
    double width = 0.0;
    Qt::PenCapStyle cap = Qt::FlatCap;
    double alpha = 1.0;
};
using ShadowShape = std::variant<ShadowBox, ShadowSegment>;

// How draw paints. Any: as it likes (text, images, hairlines). Fills: only anti-aliased fills (paths,
// rectangles, stroke outlines), whose coverage of a pixel is the part of it they cover at any scale,
// so a wide blur's mask may be drawn at a coarser resolution than device pixels.
enum class ShadowDrawing : std::uint8_t { Any, Fills };

// Paints the shadow of what draw paints; user_bounds bounds it in the painter's current coordinates.
// draw gets a painter already transformed like `painter` and must set its own pen and brush.
// shape_key, when not empty, tells exactly what draw paints in those coordinates (shape, pen, paint):
// a shadow met again with the same key, transform, blur and clip reuses its blurred mask.
void paint_shadow(QPainter& painter, const ShadowStyle& shadow, const QRectF& user_bounds,
                  const std::function<void(QPainter&)>& draw, std::string_view shape_key = {},
                  const ShadowShape* shape = nullptr, ShadowDrawing drawing = ShadowDrawing::Any);

}  // namespace framework::ui::canvas
