/*
 * Paints one element in three separate steps: box, content and outline, each working with the
 * border box at the origin. The box step layers from back to front: shadows, fills, then borders
 * over the edge of the fills. Corner radii are capped once in paint_box and handed to the shadow,
 * fill and border code, so their corners agree. The to_device transform is never applied to the
 * painter here; it picks antialiasing and smoothing and sizes the shadow and SVG pictures, so it
 * must match the transform the painter already carries.
 */
#include "framework/ui/paint/box_painter.h"

#include "framework/ui/element/element_node.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/style_transitions.h"
#include "framework/ui/paint/box_shape.h"
#include "framework/ui/paint/shadow_cache.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace framework::ui {

namespace {

using layout::Edge;

QColor qcolor(Rgba c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

// The scale from the element's units to device pixels, for rendering cached pictures at their size.
qreal device_scale(const QTransform& t) {
    // The determinant is the factor by which areas grow, so its root is the length factor: a scale
    // of 2 both ways gives 4, hence 2. Rotation leaves it unchanged, and the absolute value covers
    // mirroring.
    return std::sqrt(std::abs(t.determinant()));
}

void paint_shadows(QPainter& painter, const ElementNode& node, const QRectF& border_box, const Radii& radii,
                   const QTransform& to_device, ShadowCache& shadows) {
    const auto& list = painted_style(node).shadows;
    if (list.empty())
        return;
    const qreal scale = device_scale(to_device);
    // Outer shadows never show under the box itself (CSS clips them to outside the border box).
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    // With the odd-even rule the box shape lies inside two outlines and drops out of the clip,
    // leaving the surrounding 10000 units where a shadow may show.
    outside.addRect(border_box.adjusted(-10000, -10000, 10000, 10000));
    outside.addPath(rounded_path(border_box, radii));
    painter.save();
    painter.setClipPath(outside, Qt::IntersectClip);
    const bool axis_aligned = to_device.type() <= QTransform::TxScale;
    // The first shadow is drawn on top, so draw the list backwards.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->colour.a <= 0)
            continue;
        // The cache works in device pixels, so radii, size, blur and spread are all scaled before
        // the lookup: a box 100 wide at scale 1.5 asks for a picture of a 150 pixel shape. The
        // shadow's own x and y stay in element units because the painter scales them.
        Radii device_radii = radii;
        for (float& r : device_radii)
            r *= float(scale);
        auto picture = shadows.get(float(border_box.width() * scale), float(border_box.height() * scale), device_radii,
                                   float(it->blur * scale), float(it->spread * scale), it->colour);
        // A picture too large to render comes back null, and that shadow is skipped while the
        // others still draw.
        if (picture.image.isNull())
            continue;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !axis_aligned);
        // The picture's offset is in device pixels, so it is divided by the scale before it joins
        // x and y; draw_shadow does the same for the sizes of the pieces.
        draw_shadow(painter, picture, QPointF(it->x, it->y) + picture.offset / scale, scale);
    }
    painter.restore();
}

void paint_borders(QPainter& painter, const ComputedStyle& style, const layout::LayoutBox& box,
                   const QRectF& border_box, const Radii& radii) {
    const auto& w = box.border;
    if (w[Edge::Left] <= 0 && w[Edge::Top] <= 0 && w[Edge::Right] <= 0 && w[Edge::Bottom] <= 0)
        return;
    // Outer and inner outlines under the odd-even rule leave just the band between them. When the
    // borders use up the whole box, inner_path is empty and the ring becomes the full border box.
    QPainterPath ring = rounded_path(border_box, radii);
    ring.setFillRule(Qt::OddEvenFill);
    ring.addPath(inner_path(border_box, radii, w));
    const auto& c = style.border_colour;
    const bool uniform_colour =
        c[Edge::Left] == c[Edge::Top] && c[Edge::Top] == c[Edge::Right] && c[Edge::Right] == c[Edge::Bottom];
    if (style.border_style == LineStyle::Dashed) {
        // One pen draws all four sides here, with the widest side's width and the top side's
        // colour.
        const qreal width = std::max({w[Edge::Left], w[Edge::Top], w[Edge::Right], w[Edge::Bottom]});
        QPen pen(qcolor(c[Edge::Top]), width, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal half = width / 2;
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // dashes within the border box: a 4 px border runs 2 px inside the edge.
        painter.drawPath(rounded_path(border_box.adjusted(half, half, -half, -half), radii));
        return;
    }
    // One fill for a single colour avoids antialiased seams where separate sides would meet at the
    // corners.
    if (uniform_colour) {
        painter.fillPath(ring, qcolor(c[Edge::Top]));
        return;
    }
    // Per-side colours: each side is the trapezoid between the outer and inner edges, cut by the ring.
    const QRectF inner = inner_rect(border_box, w);
    // Both corner arrays run clockwise from the top left, so one pair of indices in Side picks the
    // matching outer and inner ends of a side.
    const QPointF o[4] = {border_box.topLeft(), border_box.topRight(), border_box.bottomRight(),
                          border_box.bottomLeft()};
    const QPointF i[4] = {inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    struct Side {
        Edge edge;
        int a, b;
    };
    const Side sides[4] = {{Edge::Top, 0, 1}, {Edge::Right, 1, 2}, {Edge::Bottom, 2, 3}, {Edge::Left, 3, 0}};
    painter.save();
    painter.setClipPath(ring, Qt::IntersectClip);
    for (const Side& side : sides) {
        if (w[side.edge] <= 0 || c[side.edge].a <= 0)
            continue;
        // The order is along the outer edge and back along the inner one, so the outline does not
        // cross itself. With a 10 px top and a 4 px left border, their shared edge runs from (0,
        // 0) to (4, 10), where the two colours meet.
        QPolygonF quad({o[side.a], o[side.b], i[side.b], i[side.a]});
        QPainterPath path;
        path.addPolygon(quad);
        painter.fillPath(path, qcolor(c[side.edge]));
    }
    painter.restore();
}

// Scales the picture evenly about the box's centre. For a 200 by 100 picture in a 100 by 100 box
// the ratios are 0.5 and 1: Cover takes 1 and overhangs 50 on the left and right, while the
// smaller ratio gives 100 by 50 with 25 free above and below. An empty picture returns the box,
// which avoids dividing by zero.
QRectF fitted(QSizeF picture, const QRectF& box, ObjectFit fit) {
    if (fit == ObjectFit::Fill || picture.isEmpty())
        return box;
    const qreal sx = box.width() / picture.width();
    const qreal sy = box.height() / picture.height();
    const qreal s = fit == ObjectFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    const QSizeF size = picture * s;
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

void paint_box(QPainter& painter, const ElementNode& node, const layout::LayoutBox& box, const QTransform& to_device,
               ShadowCache& shadows, const QRectF& area) {
    const ComputedStyle& style = painted_style(node);
    const QRectF border_box(0, 0, box.width, box.height);
    if (border_box.isEmpty())
        return;
    const Radii radii = capped_radii(style.radii, box.width, box.height);
    const bool rounded = has_any_radius(radii);
    // Square boxes under a plain scale or offset are drawn without antialiasing, so their edges
    // stay crisp. The hint also holds for the shadows and borders drawn below, unless a step
    // changes it.
    painter.setRenderHint(QPainter::Antialiasing, rounded || to_device.type() > QTransform::TxScale);
    paint_shadows(painter, node, border_box, radii, to_device, shadows);
    const bool has_fill = style.background.a > 0 || style.gradient;
    if (has_fill) {
        // A band of rows between the corners (a tall rounded panel repainted in bands) sees only the
        // straight edges: a rectangle there, when its edges fall on whole pixels.
        const bool as_rect =
            !rounded || (clear_of_corners(border_box, radii, area) && on_whole_pixels(to_device, border_box));
        QPainterPath shape = as_rect ? QPainterPath() : rounded_path(border_box, radii);
        auto fill = [&](const QBrush& brush) {
            if (!as_rect)
                painter.fillPath(shape, brush);
            else
                painter.fillRect(border_box, brush);
        };
        if (style.background.a > 0)
            fill(qcolor(style.background));
        // A gradient without stops is skipped, since Qt would otherwise paint its default black to
        // white.
        if (style.gradient && !style.gradient->stops.empty()) {
            const auto [start, end] = gradient_line(style.gradient->direction, box.width, box.height);
            QLinearGradient gradient(start, end);
            for (const ResolvedStop& stop : style.gradient->stops)
                gradient.setColorAt(stop.position, qcolor(stop.colour));
            fill(QBrush(gradient));
        }
    }
    // The fills reach under the borders to the border box's edge, so borders must come last; a
    // translucent border shows the background through it.
    paint_borders(painter, style, box, border_box, radii);
}

void paint_content(QPainter& painter, ElementNode& node, const layout::LayoutBox& box, const QTransform& to_device) {
    // Border widths come off first, then padding. If they leave no room, nothing is drawn, not
    // even the canvas hook.
    const QRectF content = inner_rect(inner_rect(QRectF(0, 0, box.width, box.height), box.border), box.padding);
    if (content.width() <= 0 || content.height() <= 0)
        return;
    const ComputedStyle& style = painted_style(node);
    // Text and icons take the colour as painted: an ancestor's moving colour reaches them.
    const Rgba colour = painted_text_colour(ElementStore::current(), node);
    switch (node.kind) {
        case ElementKind::Text:
            if (node.text) {
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                node.text->paint(painter, float(content.x()), float(content.y()), float(content.width()),
                                 float(content.height()), colour);
            }
            break;
        case ElementKind::Image:
            if (node.image && node.image->outcome.state == ImageLoadState::Ready) {
                const Image& image = node.image->outcome.image;
                const QImage& picture = image.qimage();
                // Fitted by its own size: a picture decoded at the size it is drawn fits the same.
                const QRectF target = fitted(QSizeF(image.natural_size()), content, style.object_fit);
                painter.save();
                // A Cover picture is larger than the content box on one axis, and this clip cuts
                // off the overhang.
                painter.setClipRect(content, Qt::IntersectClip);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, !style.pixelated);
                painter.drawImage(target, picture);
                painter.restore();
            }
            break;
        case ElementKind::Svg:
            if (node.svg && node.svg->is_valid()) {
                // The SVG is rendered at the size its content box takes on the device, then drawn
                // back into the box in element units, so a 16 unit icon at scale 2 gets a 32 pixel
                // picture and stays sharp. Under rotation the size is that of the rotated box's
                // bounding rectangle.
                const QRectF device = to_device.mapRect(content);
                const QImage picture =
                    node.svg->render(int(std::lround(device.width())), int(std::lround(device.height())), colour);
                if (!picture.isNull()) {
                    painter.setRenderHint(QPainter::SmoothPixmapTransform, to_device.type() > QTransform::TxTranslate);
                    painter.drawImage(content, picture);
                }
            }
            break;
        case ElementKind::Canvas:
            if (node.canvas) {
                // The hook receives a painter whose origin is the content's top left; save and
                // restore keep its changes to pen, clip or transform from reaching later drawing.
                painter.save();
                painter.translate(content.topLeft());
                painter.setClipRect(QRectF(QPointF(0, 0), content.size()), Qt::IntersectClip);
                node.canvas(painter, content.size());
                painter.restore();
            }
            break;
        case ElementKind::Box:
        case ElementKind::Scroll:
            break;
    }
}

void paint_outline(QPainter& painter, const ElementNode& node, const layout::LayoutBox& box) {
    const ComputedStyle& style = painted_style(node);
    const qreal width = style.outline_width;
    // The path is the middle of the stroke, so half the width is added to the offset: width 2 and
    // offset 2 give 3, and the line covers 2 to 4 px outside the box.
    const qreal grow = style.outline_offset + width / 2;
    const QRectF rect = QRectF(0, 0, box.width, box.height).adjusted(-grow, -grow, grow, grow);
    Radii radii = capped_radii(style.radii, box.width, box.height);
    // Rounded corners grow with the rectangle to stay parallel to the box, while square ones stay
    // square. A negative offset can shrink the radius, but not below zero.
    for (float& r : radii)
        r = r > 0 ? std::max(0.0f, r + float(grow)) : 0.0f;
    QPen pen(qcolor(style.outline_colour), width,
             style.outline_style == LineStyle::Dashed ? Qt::DashLine : Qt::SolidLine);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(rounded_path(rect, capped_radii(radii, float(rect.width()), float(rect.height()))));
}

}  // namespace framework::ui
