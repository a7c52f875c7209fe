#include "framework/ui/canvas/shadow.h"

#include "framework/ui/canvas/blur.h"
#include "framework/ui/canvas/limits.h"
#include "framework/ui/canvas/shadow_cache.h"
#include "framework/ui/canvas/shadow_mask.h"
#include "framework/ui/canvas/shadow_shapes.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>

namespace framework::ui::canvas {

namespace {

// The painter's device in device pixels.
QRect device_pixels(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device->devType() == QInternal::Image)
        return {0, 0, device->width(), device->height()};
    const qreal ratio = device->devicePixelRatioF();
    return {0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
            static_cast<int>(std::ceil(device->height() * ratio))};
}

// A Gaussian this wide leaves no detail finer than a few pixels, so its mask can be drawn and blurred
// at a fraction of the device's resolution and stretched back smoothly with no visible difference, as
// long as the reduced deviation stays at MIN_REDUCED_SIGMA pixels or more. The work falls with the
// square of the reduction, which is a power of two so that stretching divides exactly.
constexpr double MIN_REDUCED_SIGMA = 3.0;
constexpr int MAX_REDUCTION_SHIFT = 3;

// How many times (as a power of two) coarser than device pixels a shadow's mask is drawn: fills one step
// finer than the mask but at most twice as coarse as the device, anything else in device pixels. Drawn
// at the mask's own resolution its pixels would get no tent, and where a shape overlaps itself (a
// stroke's joins) a coarse pixel sums what a fine one counts once: both show as a few levels at the thin
// edges of a zigzag's glow. Four times coarser, FreeType's 1/64 pixel steps move a line a device pixel
// or two wide by a few hundredths of its weight.
constexpr int MAX_COARSE_SHIFT = 1;

int coarse_drawing(ShadowDrawing drawing, int shift) {
    return drawing == ShadowDrawing::Fills ? std::clamp(shift - 1, 0, MAX_COARSE_SHIFT) : 0;
}

int reduction_shift_for(double sigma) {
    int shift = 0;
    while (shift < MAX_REDUCTION_SHIFT && sigma / (1 << (shift + 1)) >= MIN_REDUCED_SIGMA)
        ++shift;
    return shift;
}

// The part of a shadow's whole area worth working: what reaches the visible pixels, with the blur's
// reach around them, since a shape just outside the device still casts its shadow in (a layer replayed
// in strips meets this at every strip's edge). Its corner keeps the whole area's grid of reduced pixels,
// so a shadow cut by an edge has the same values as the whole one where it shows.
QRect worked_area(const QRect& whole, const QRect& visible, int spread, int shift) {
    if (visible.isEmpty())
        return {};
    QRect area = whole & visible.adjusted(-spread, -spread, spread, spread);
    if (area.isEmpty() || !area.intersects(visible))
        return {};
    const int mask = ~((1 << shift) - 1);
    area.setLeft(whole.left() + ((area.left() - whole.left()) & mask));
    area.setTop(whole.top() + ((area.top() - whole.top()) & mask));
    return area;
}

// The shape's coverage spread into a mask at the reduced resolution with tent weights, blurred; the
// shadow has one colour, so coverage is all that is blurred. It is drawn over the shape's own box in
// device pixels, or for fills (whose coverage of a pixel is the part they cover at any scale) at a
// coarser resolution given by `coarse`, on the mask's grid and only wholly inside the area, so that
// nothing past its edge counts; the rows and columns left at its far edges are drawn in device pixels.
// draw gets the painter and the transform from device pixels to its image.
template <class Draw>
ShadowMask blurred_mask(const QRect& area, const QRect& shape, int shift, int coarse, double sigma, Draw&& draw) {
    ShadowMask mask = ShadowMask::covering(area.size(), shift);
    // Draws the shape's coverage within `box` (device pixels inside the area, on the grid of 2^scale
    // pixels from its corner) at 2^scale device pixels a side per pixel.
    const auto draw_within = [&](const QRect& box, int scale) {
        if (box.isEmpty())
            return;
        const QRect cells(QPoint((box.left() - area.left()) >> scale, (box.top() - area.top()) >> scale),
                          QPoint((box.right() - area.left()) >> scale, (box.bottom() - area.top()) >> scale));
        QImage coverage(cells.size(), QImage::Format_Alpha8);
        coverage.fill(0);
        {
            QPainter offscreen(&coverage);
            const double reduction = 1.0 / (1 << scale);
            draw(offscreen, QTransform::fromTranslate(-(area.left() + (cells.left() << scale)),
                                                      -(area.top() + (cells.top() << scale))) *
                                QTransform::fromScale(reduction, reduction));
        }
        add_coverage(mask, coverage, cells.topLeft(), scale);
    };
    if (coarse == 0) {
        draw_within(shape, 0);
    } else {
        const QRect inner(area.topLeft(),
                          QSize((area.width() >> coarse) << coarse, (area.height() >> coarse) << coarse));
        draw_within(shape & inner, coarse);
        draw_within(shape & QRect(QPoint(inner.right() + 1, area.top()), area.bottomRight()), 0);
        draw_within(shape & QRect(QPoint(area.left(), inner.bottom() + 1), QPoint(inner.right(), area.bottom())), 0);
    }
    blur_plane(mask.values, mask.width, mask.height, sigma / (1 << shift));
    return mask;
}

template <class T>
void append_bytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The simple shape as a box in device pixels, where it is one whose mask can be worked out.
std::optional<DeviceBox> worked_out_box(const ShadowShape* simple, const QTransform& to_device, QPointF offset,
                                        bool antialiased, double sigma) {
    const auto* box = simple ? std::get_if<ShadowBox>(simple) : nullptr;
    if (!box || !antialiased || to_device.type() > QTransform::TxScale)
        return std::nullopt;
    const DeviceBox device{to_device.mapRect(box->rect).translated(offset), box->radius * std::abs(to_device.m11()),
                           box->radius * std::abs(to_device.m22()), box->alpha};
    if (!box_mask_fits(device, sigma))
        return std::nullopt;
    return device;
}

// The mask of a simple segment worked out (see shadow_shapes.h), where the transform and anti-aliasing
// let it stand for the drawn one.
std::optional<ShadowMask> worked_out_segment_mask(const ShadowShape* simple, const QTransform& to_device,
                                                  QPointF offset, bool antialiased, const QRect& area,
                                                  const QRect& shape, int shift, double sigma) {
    const auto* found = simple ? std::get_if<ShadowSegment>(simple) : nullptr;
    if (!found || !antialiased)
        return std::nullopt;
    const ShadowSegment& segment = *found;
    // Circles stay round: both columns of the matrix as long as each other and at right angles.
    const double across = std::hypot(to_device.m11(), to_device.m12());
    const double down = std::hypot(to_device.m21(), to_device.m22());
    const double skew = to_device.m11() * to_device.m21() + to_device.m12() * to_device.m22();
    if (to_device.type() == QTransform::TxProject || !(across > 0) || std::abs(across - down) > 1e-9 * across ||
        std::abs(skew) > 1e-9 * across * down)
        return std::nullopt;
    const DeviceSegment device{to_device.map(segment.from) + offset, to_device.map(segment.to) + offset,
                               segment.width * across,
                               segment.cap == Qt::RoundCap    ? SegmentCap::Round
                               : segment.cap == Qt::SquareCap ? SegmentCap::Square
                                                              : SegmentCap::Flat,
                               segment.alpha};
    if (!segment_mask_fits(device, sigma))
        return std::nullopt;
    return segment_shadow_mask(device, area, shape, shift, sigma);
}

// Everything the blurred mask depends on besides the shape: where it lands, the blur, the boxes.
std::string cache_key(std::string_view shape_key, const QTransform& to_device, QPointF offset, double sigma,
                      const QRect& area, const QRect& shape, QPainter::RenderHints hints) {
    std::string key(shape_key);
    for (const qreal value :
         {to_device.m11(), to_device.m12(), to_device.m13(), to_device.m21(), to_device.m22(), to_device.m23(),
          to_device.m31(), to_device.m32(), to_device.m33(), offset.x(), offset.y(), sigma})
        append_bytes(key, value);
    for (const int value : {area.left(), area.top(), area.width(), area.height(), shape.left(), shape.top(),
                            shape.width(), shape.height(), static_cast<int>(hints)})
        append_bytes(key, value);
    return key;
}

}  // namespace

void paint_shadow(QPainter& painter, const ShadowStyle& shadow, const QRectF& user_bounds,
                  const std::function<void(QPainter&)>& draw, std::string_view shape_key, const ShadowShape* simple,
                  ShadowDrawing drawing) {
    if (!shadow.is_visible() || user_bounds.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QTransform to_device = painter.deviceTransform();
    const double sigma = std::min(shadow.blur, MAX_SHADOW_BLUR) / 2.0 * ratio;
    // Three deviations hold all but a thousandth of the blur.
    const int spread = sigma > 0 ? static_cast<int>(std::ceil(3.0 * sigma)) + 1 : 1;
    const QPointF offset(shadow.offset_x * ratio, shadow.offset_y * ratio);
    const QRect whole =
        to_device.mapRect(user_bounds).translated(offset).toAlignedRect().adjusted(-spread, -spread, spread, spread);
    QRect visible = device_pixels(painter);
    if (painter.hasClipping())
        visible &= to_device.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    const int shift = reduction_shift_for(sigma);
    const QRect area = worked_area(whole, visible, spread, shift);
    if (area.isEmpty())
        return;
    const QRect shape = to_device.mapRect(user_bounds).translated(offset).toAlignedRect() & area;
    if (shape.isEmpty())
        return;
    // What the cache holds for this shadow, taken out under its lock: the layer when it is in this
    // colour, else the mask (both are cheap to copy next to compositing them).
    std::string key;
    std::optional<ShadowLayer> cached_layer;
    std::optional<ShadowMask> cached_mask;
    SharedShadowCache& shared = shared_shadow_cache();
    if (!shape_key.empty()) {
        key = cache_key(shape_key, to_device, offset, sigma, area, shape, painter.renderHints());
        const std::scoped_lock lock(shared.lock);
        if (const CachedShadow* cached = shared.cache.find(key)) {
            if (cached->layer && cached->layer->colour == shadow.colour)
                cached_layer = *cached->layer;
            else
                cached_mask = cached->mask;
        }
    }
    painter.save();
    // Draw in device pixels: undo the device's scale, keep clip, opacity and composition.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    if (cached_layer) {
        draw_shadow_layer(painter, *cached_layer, area.topLeft());
    } else if (cached_mask) {
        // Met a second time: likely still from now on, so its coloured layer is kept too.
        ShadowLayer layer;
        composite_shadow_mask(painter, *cached_mask, area, shadow.colour, &layer);
        const std::scoped_lock lock(shared.lock);
        shared.cache.keep_layer(key, std::move(layer));
    } else {
        const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
        const std::optional<DeviceBox> box = worked_out_box(simple, to_device, offset, antialiased, sigma);
        const std::optional<SeparableMask> lines =
            box ? std::optional(box_shadow_lines(*box, area, shape, shift, sigma)) : std::nullopt;
        // A box's lines are cheaper to make again than a kept mask is to copy: nothing is kept.
        if (lines && composite_separable_mask(painter, *lines, area, shadow.colour)) {
            painter.restore();
            return;
        }
        std::optional<ShadowMask> worked =
            lines ? std::optional(lines->expanded())
                  : worked_out_segment_mask(simple, to_device, offset, antialiased, area, shape, shift, sigma);
        ShadowMask made =
            worked
                ? std::move(*worked)
                : blurred_mask(area, shape, shift, coarse_drawing(drawing, shift), sigma,
                               [&](QPainter& offscreen, const QTransform& device_to_image) {
                                   offscreen.setRenderHints(painter.renderHints());
                                   offscreen.setTransform(
                                       to_device * QTransform::fromTranslate(offset.x(), offset.y()) * device_to_image);
                                   draw(offscreen);
                               });
        composite_shadow_mask(painter, made, area, shadow.colour);
        if (!key.empty()) {
            const std::scoped_lock lock(shared.lock);
            shared.cache.keep(std::move(key), std::move(made));
        }
    }
    painter.restore();
}

}  // namespace framework::ui::canvas
