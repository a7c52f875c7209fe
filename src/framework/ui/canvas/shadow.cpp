#include "framework/ui/canvas/shadow.h"

#include "framework/ui/canvas/blur.h"
#include "framework/ui/canvas/limits.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

}  // namespace

void paint_shadow(QPainter& painter, const ShadowStyle& shadow, const QRectF& user_bounds,
                  const std::function<void(QPainter&)>& draw) {
    if (!shadow.is_visible() || user_bounds.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QTransform to_device = painter.deviceTransform();
    const double sigma = std::min(shadow.blur, MAX_SHADOW_BLUR) / 2.0 * ratio;
    // Three deviations hold all but a thousandth of the blur.
    const int spread = sigma > 0 ? static_cast<int>(std::ceil(3.0 * sigma)) + 1 : 1;
    const QPointF offset(shadow.offset_x * ratio, shadow.offset_y * ratio);
    QRect area =
        to_device.mapRect(user_bounds).translated(offset).toAlignedRect().adjusted(-spread, -spread, spread, spread);
    area &= device_pixels(painter);
    if (painter.hasClipping())
        area &= to_device.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (area.isEmpty())
        return;

    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(to_device *
                               QTransform::fromTranslate(offset.x() - area.left(), offset.y() - area.top()));
        draw(offscreen);
        offscreen.resetTransform();
        offscreen.setOpacity(1.0);
        offscreen.setCompositionMode(QPainter::CompositionMode_SourceIn);
        offscreen.fillRect(layer.rect(), shadow.colour);
    }
    blur_premultiplied(layer, sigma);

    painter.save();
    // Draw the layer pixel for pixel: undo the device's scale, keep clip, opacity and composition.
    painter.setWorldTransform(QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    painter.drawImage(QPointF(area.topLeft()), layer);
    painter.restore();
}

}  // namespace framework::ui::canvas
